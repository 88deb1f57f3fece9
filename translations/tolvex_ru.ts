<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="pl_PL">
<context>
    <name>DiagnosticsTexts</name>
    <message>
        <source>Tryb UsersProxDev to jeden znak od 0 do 6.</source>
        <translation>Режим UsersProxDev - один символ от 0 до 6.</translation>
    </message>
    <message>
        <source>Numer użytkownika lub czytnika to liczba od 0 do 255.</source>
        <translation>Номер пользователя или считывателя - число от 0 до 255.</translation>
    </message>
    <message>
        <source>Adres to od 1 do 4 cyfr szesnastkowych (0-9, A-F), np. 7DE0.</source>
        <translation>Адрес - от 1 до 4 шестнадцатеричных цифр (0-9, A-F), например 7DE0.</translation>
    </message>
    <message>
        <source>Wpisz bajty szesnastkowo, po dwie cyfry 0-9, A-F na bajt (np. 54 01 FF), najwyżej 255 bajtów. Nic nie wysłano.</source>
        <translation>Введите байты в шестнадцатеричном виде, по две цифры 0-9, A-F на байт (например 54 01 FF), не более 255 байтов. Ничего не отправлено.</translation>
    </message>
    <message>
        <source>Hasło to od 1 do 8 cyfr.</source>
        <translation>Пароль - от 1 до 8 цифр.</translation>
    </message>
</context>
<context>
    <name>EventCsvTexts</name>
    <message>
        <source>Nie udało się zapisać pliku %1 (%2).</source>
        <translation>Не удалось сохранить файл %1 (%2).</translation>
    </message>
    <message>
        <source>Brak archiwum zdarzeń: nie otwarto żadnego systemu.</source>
        <translation>Нет архива событий: ни одна система не открыта.</translation>
    </message>
    <message>
        <source>Brak archiwum zdarzeń %1.</source>
        <translation>Нет архива событий %1.</translation>
    </message>
    <message>
        <source>Nie udało się odczytać archiwum zdarzeń %1 (%2).</source>
        <translation>Не удалось прочитать архив событий %1 (%2).</translation>
    </message>
</context>
<context>
    <name>EventFilterTexts</name>
    <message>
        <source>Partycja:</source>
        <translation>Область:</translation>
    </message>
    <message>
        <source>Strefa:</source>
        <translation>Раздел:</translation>
    </message>
    <message>
        <source>w okresie: </source>
        <translation>за период: </translation>
    </message>
    <message>
        <source>tylko</source>
        <translation>только</translation>
    </message>
    <message>
        <source>oraz</source>
        <translation>а также</translation>
    </message>
    <message>
        <source>oprócz</source>
        <translation>кроме</translation>
    </message>
    <message>
        <source> zawierających tekst: &quot;</source>
        <translation> содержащих текст: &quot;</translation>
    </message>
    <message>
        <source> zawierające tekst: &quot;</source>
        <translation> содержащие текст: &quot;</translation>
    </message>
</context>
<context>
    <name>ExclusiveShutdownTexts</name>
    <message>
        <source>UWAGA</source>
        <translation>ВНИМАНИЕ</translation>
    </message>
    <message>
        <source>Zakończenie programu spowoduje wyłączenie komputera.</source>
        <translation>Завершение программы выключит компьютер.</translation>
    </message>
    <message>
        <source>Kontynuować?</source>
        <translation>Продолжить?</translation>
    </message>
    <message>
        <source>Nie udało się wyłączyć komputera poleceniem: </source>
        <translation>Не удалось выключить компьютер командой: </translation>
    </message>
</context>
<context>
    <name>KonfigoImportTexts</name>
    <message>
        <source>Nie udało się odczytać pliku. </source>
        <translation>Не удалось прочитать файл. </translation>
    </message>
    <message>
        <source>Plik ma zły format lub jest uszkodzony.</source>
        <translation>Файл имеет неверный формат или повреждён.</translation>
    </message>
    <message>
        <source>Nie można odczytać danych, wpisano błędne hasło lub plik jest uszkodzony.</source>
        <translation>Невозможно считать данные: введён неверный пароль или файл повреждён.</translation>
    </message>
    <message>
        <source>Dane systemu alarmowego pochodzą ze starszej</source>
        <translation>Данные охранной системы относятся к более старой</translation>
    </message>
    <message>
        <source>wersji centrali. Ich odczytanie jest niemożliwe.</source>
        <translation>версии прибора. Их чтение невозможно.</translation>
    </message>
    <message>
        <source>Odczytane z dysku dane systemu alarmowego pochodzą z nowszej </source>
        <translation>Считанные с диска данные охранной системы относятся к более новой </translation>
    </message>
    <message>
        <source>wersji centrali niż obsługuje ta wersja programu Tolvex (wersja </source>
        <translation>версии прибора, чем поддерживает эта версия программы Tolvex (версия </translation>
    </message>
    <message>
        <source>Otwarto dane centrali alarmowej:</source>
        <translation>Открыты данные охранного прибора:</translation>
    </message>
</context>
<context>
    <name>MapHintsTexts</name>
    <message>
        <source>Strefa </source>
        <translation>Раздел </translation>
    </message>
    <message>
        <source>Wejście </source>
        <translation>Зона </translation>
    </message>
    <message>
        <source>[Strefa %1]</source>
        <translation>[Раздел %1]</translation>
    </message>
    <message>
        <source>[Wejście %1]</source>
        <translation>[Зона %1]</translation>
    </message>
    <message>
        <source> alarmy</source>
        <translation> тревоги</translation>
    </message>
    <message>
        <source> sabotaże</source>
        <translation> саботажи</translation>
    </message>
    <message>
        <source> naruszenia</source>
        <translation> нарушения</translation>
    </message>
    <message>
        <source> awarie dł. naruszenie</source>
        <translation> неиспр. дл. нарушение</translation>
    </message>
    <message>
        <source>
 Zablokowane: </source>
        <translation>
 Заблокированы: </translation>
    </message>
</context>
<context>
    <name>MapListTexts</name>
    <message>
        <source>[Mapa: %1]</source>
        <translation>[Карта: %1]</translation>
    </message>
    <message>
        <source>Nie można utworzyć więcej map.</source>
        <translation>Невозможно создать больше карт.</translation>
    </message>
    <message>
        <source>Brak nazwy mapy.</source>
        <translation>Нет названия карты.</translation>
    </message>
    <message>
        <source>Wszystkie strefy i wejścia</source>
        <translation>Все разделы и зоны</translation>
    </message>
</context>
<context>
    <name>MapMenuRulesTexts</name>
    <message>
        <source>Załącz czuwanie</source>
        <translation>Поставить на охрану</translation>
    </message>
    <message>
        <source>Skasuj alarm</source>
        <translation>Сбросить тревогу</translation>
    </message>
    <message>
        <source>Wyłącz czuwanie</source>
        <translation>Снять с охраны</translation>
    </message>
    <message>
        <source>Zablokuj czujkę</source>
        <translation>Обход зоны</translation>
    </message>
    <message>
        <source>Odblokuj czujkę</source>
        <translation>Снять обход зоны</translation>
    </message>
</context>
<context>
    <name>PanelIdentificationTexts</name>
    <message>
        <source>Ta wersja programu pracuje tylko z centralami</source>
        <translation>Эта версия программы работает только с приборами</translation>
    </message>
    <message>
        <source>Dalsza komunikacja jest niemożliwa.</source>
        <translation>Дальнейшая связь невозможна.</translation>
    </message>
    <message>
        <source> w wersji </source>
        <translation> версии </translation>
    </message>
    <message>
        <source>Połączenie z Centralą </source>
        <translation>Соединение с прибором </translation>
    </message>
    <message>
        <source>Połączenie z centralą: </source>
        <translation>Соединение с прибором: </translation>
    </message>
    <message>
        <source>Wersja centrali: </source>
        <translation>Версия прибора: </translation>
    </message>
    <message>
        <source>Wersja manipulatora: </source>
        <translation>Версия клавиатуры: </translation>
    </message>
</context>
<context>
    <name>ReadStageTexts</name>
    <message>
        <source>Trwa odczyt informacji o konfiguracji</source>
        <translation>Идёт чтение сведений о конфигурации</translation>
    </message>
    <message>
        <source>Trwa odczyt danych użytkowników</source>
        <translation>Идёт чтение данных пользователей</translation>
    </message>
    <message>
        <source>Trwa odczyt nazw użytkowników</source>
        <translation>Идёт чтение имён пользователей</translation>
    </message>
    <message>
        <source>Trwa odczyt nazw stref, wejść, modułów</source>
        <translation>Идёт чтение названий разделов, зон, модулей</translation>
    </message>
</context>
<context>
    <name>SystemArchiveTexts</name>
    <message>
        <source>Zapisano dane w katalogu: </source>
        <translation>Данные сохранены в каталоге: </translation>
    </message>
    <message>
        <source>Eksport danych nie udał się.</source>
        <translation>Экспорт данных не удался.</translation>
    </message>
    <message>
        <source>Nie wybrano archiwum.</source>
        <translation>Архив не выбран.</translation>
    </message>
    <message>
        <source>Zapisano dane systemu: </source>
        <translation>Сохранены данные системы: </translation>
    </message>
    <message>
        <source>Import danych nie udał się.</source>
        <translation>Импорт данных не удался.</translation>
    </message>
    <message>
        <source>Utworzenie katalogu &quot;%1&quot; nie udało się.</source>
        <translation>Не удалось создать каталог &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Eksportować mapy systemu alarmowego &quot;%1&quot; ?</source>
        <translation>Экспортировать карты охранной системы &quot;%1&quot; ?</translation>
    </message>
</context>
<context>
    <name>SystemDataFileTexts</name>
    <message>
        <source>Nie udało się otworzyć pliku.</source>
        <translation>Не удалось открыть файл.</translation>
    </message>
    <message>
        <source>Plik jest niedostępny lub uszkodzony</source>
        <translation>Файл недоступен или повреждён</translation>
    </message>
    <message>
        <source>Nie udało się odczytać pliku: </source>
        <translation>Не удалось прочитать файл: </translation>
    </message>
    <message>
        <source>Plik nie istnieje, ma zły format lub jest uszkodzony.</source>
        <translation>Файл не существует, имеет неверный формат или повреждён.</translation>
    </message>
    <message>
        <source>Nie udało się zapisać danych.</source>
        <translation>Не удалось сохранить данные.</translation>
    </message>
</context>
<context>
    <name>TroubleLinesTexts</name>
    <message>
        <source>Brak obecności</source>
        <translation>Отсутствие</translation>
    </message>
    <message>
        <source> modułu : </source>
        <translation> модуля : </translation>
    </message>
    <message>
        <source>Błąd weryfikacji</source>
        <translation>Ошибка проверки</translation>
    </message>
    <message>
        <source>Sabotaż </source>
        <translation>Саботаж </translation>
    </message>
    <message>
        <source>Brak zasilania AC modułu </source>
        <translation>Нет питания AC модуля </translation>
    </message>
    <message>
        <source>Przeciążenie zasilania czytników </source>
        <translation>Перегрузка питания считывателей </translation>
    </message>
    <message>
        <source>Nienaładowany akumulator modułu </source>
        <translation>Разряжен аккумулятор модуля </translation>
    </message>
    <message>
        <source>Brak akumulatora modułu </source>
        <translation>Нет аккумулятора модуля </translation>
    </message>
    <message>
        <source>Awaria głowicy</source>
        <translation>Неисправность считывателя</translation>
    </message>
    <message>
        <source>Awaria wyjścia zas. modułu</source>
        <translation>Неисправность выхода пит. модуля</translation>
    </message>
    <message>
        <source>Restart modułu</source>
        <translation>Перезапуск модуля</translation>
    </message>
    <message>
        <source>Sabotaż wejścia </source>
        <translation>Саботаж зоны </translation>
    </message>
    <message>
        <source>Zbyt długie narusz. czujki:</source>
        <translation>Слишком долгое наруш. датчика:</translation>
    </message>
    <message>
        <source>Brak naruszeń czujki:</source>
        <translation>Нет нарушений датчика:</translation>
    </message>
    <message>
        <source>Wejście</source>
        <translation>Зона</translation>
    </message>
    <message>
        <source>AWARIA - typ linii: </source>
        <translation>НЕИСПРАВНОСТЬ - тип шлейфа: </translation>
    </message>
    <message>
        <source>Awaria baterii czujki</source>
        <translation>Неисправность батареи датчика</translation>
    </message>
    <message>
        <source>Brak komunikacji z czujką</source>
        <translation>Нет связи с датчиком</translation>
    </message>
    <message>
        <source>Brak komunikacji z wyjściem</source>
        <translation>Нет связи с выходом</translation>
    </message>
    <message>
        <source>Moduł:</source>
        <translation>Модуль:</translation>
    </message>
    <message>
        <source>Brak sieci LAN</source>
        <translation>Нет сети LAN</translation>
    </message>
    <message>
        <source>Awaria monit. Lanbo</source>
        <translation>Неисправность монит. Lanbo</translation>
    </message>
    <message>
        <source>Awaria monit. GSM/MODEM</source>
        <translation>Неисправность монит. GSM/МОДЕМ</translation>
    </message>
    <message>
        <source>Stacja Monitorująca </source>
        <translation>Станция мониторинга </translation>
    </message>
    <message>
        <source>Zagłuszanie modułu</source>
        <translation>Глушение модуля</translation>
    </message>
    <message>
        <source>poziom</source>
        <translation>уровень</translation>
    </message>
    <message>
        <source>Brak komunikacji z czujkami</source>
        <translation>Нет связи с датчиками</translation>
    </message>
    <message>
        <source>Błąd inicjowania LCD/Lanbo, adres:</source>
        <translation>Ошибка инициализации ЖКИ/Lanbo, адрес:</translation>
    </message>
</context>
<context>
    <name>UpdateFetchTexts</name>
    <message>
        <source>Serwer </source>
        <translation>Сервер </translation>
    </message>
    <message>
        <source> odmówił połączenia.</source>
        <translation> отказал в соединении.</translation>
    </message>
    <message>
        <source>Nie znaleziono serwera </source>
        <translation>Не найден сервер </translation>
    </message>
    <message>
        <source> nie odpowiedział w ciągu 15 s.</source>
        <translation> не ответил в течение 15 с.</translation>
    </message>
    <message>
        <source>Odpowiedź serwera jest za duża (ponad 64 KiB).</source>
        <translation>Ответ сервера слишком большой (более 64 КиБ).</translation>
    </message>
    <message>
        <source>Serwer odpowiedział błędem HTTP </source>
        <translation>Сервер ответил ошибкой HTTP </translation>
    </message>
    <message>
        <source> zamknął połączenie bez odpowiedzi.</source>
        <translation> закрыл соединение без ответа.</translation>
    </message>
    <message>
        <source>Błąd połączenia z serwerem </source>
        <translation>Ошибка соединения с сервером </translation>
    </message>
</context>
<context>
    <name>tolvex::AboutWindow</name>
    <message>
        <source>Program nadzoru i administracji central alarmowych ALTRINA</source>
        <translation>Программа мониторинга и администрирования охранных приборов ALTRINA</translation>
    </message>
    <message>
        <source>O programie</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Wersja </source>
        <translation>Версия </translation>
    </message>
</context>
<context>
    <name>tolvex::AlarmList</name>
    <message>
        <source> Mapa: </source>
        <translation> Карта: </translation>
    </message>
    <message>
        <source>BRAK</source>
        <translation>НЕТ</translation>
    </message>
</context>
<context>
    <name>tolvex::AlarmTexts</name>
    <message>
        <source>Tytuł okna</source>
        <translation>Заголовок окна</translation>
    </message>
    <message>
        <source>Strefa</source>
        <translation>Раздел</translation>
    </message>
    <message>
        <source>Wejście</source>
        <translation>Зона</translation>
    </message>
    <message>
        <source>ALARM</source>
        <translation>ТРЕВОГА</translation>
    </message>
    <message>
        <source>BYŁ ALARM</source>
        <translation>БЫЛА ТРЕВОГА</translation>
    </message>
    <message>
        <source>ALARM WŁAMANIOWY</source>
        <translation>ТРЕВОГА ПРОНИКНОВЕНИЯ</translation>
    </message>
    <message>
        <source>BYŁ ALARM WŁAMANIOWY</source>
        <translation>БЫЛА ТРЕВОГА ПРОНИКНОВЕНИЯ</translation>
    </message>
    <message>
        <source>SABOTAŻ</source>
        <translation>САБОТАЖ</translation>
    </message>
    <message>
        <source>BYŁ SABOTAŻ</source>
        <translation>БЫЛ САБОТАЖ</translation>
    </message>
    <message>
        <source>POŻAR</source>
        <translation>ПОЖАР</translation>
    </message>
    <message>
        <source>BYŁ POŻAR</source>
        <translation>БЫЛ ПОЖАР</translation>
    </message>
</context>
<context>
    <name>tolvex::AlarmWindow</name>
    <message>
        <source>Mapa</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>tolvex::BlockReader</name>
    <message>
        <source>IDENTYFIKATOR KOMUNIKACJ CENTRALI JEST </source>
        <translation>ИДЕНТИФИКАТОР СВЯЗИ ПРИБОРА </translation>
    </message>
    <message>
        <source>NIEZGODNY Z DANYMI W KOMPUTERZE.</source>
        <translation>НЕ СОВПАДАЕТ С ДАННЫМИ В КОМПЬЮТЕРЕ.</translation>
    </message>
    <message>
        <source>Dalsza komunikacja jest niemożliwa.</source>
        <translation>Дальнейшая связь невозможна.</translation>
    </message>
</context>
<context>
    <name>tolvex::CardProtocol</name>
    <message>
        <source>Rezultat UsersProxDev - polecenie: </source>
        <translation>Результат UsersProxDev - команда: </translation>
    </message>
    <message>
        <source> nr u/exp: </source>
        <translation> № польз./расш.: </translation>
    </message>
    <message>
        <source> kod: </source>
        <translation> код: </translation>
    </message>
</context>
<context>
    <name>tolvex::CardTeaching</name>
    <message>
        <source>Czekaj...</source>
        <translation>Ждите...</translation>
    </message>
    <message>
        <source>Wcztaj kartę w wybranym czytniku</source>
        <translation>Считайте карту выбранным считывателем</translation>
    </message>
    <message>
        <source>Wcztaj pastylkę w wybranym czytniku</source>
        <translation>Считайте ключ выбранным считывателем</translation>
    </message>
    <message>
        <source>Czekaj....</source>
        <translation>Ждите....</translation>
    </message>
    <message>
        <source>Wcztaj jeszcze raz</source>
        <translation>Считайте ещё раз</translation>
    </message>
    <message>
        <source>Zapis do centrali....</source>
        <translation>Запись в прибор....</translation>
    </message>
    <message>
        <source>Karta zapisana.</source>
        <translation>Карта записана.</translation>
    </message>
    <message>
        <source>Pastylka zapisana.</source>
        <translation>Ключ записан.</translation>
    </message>
    <message>
        <source>Kasowanie karty....</source>
        <translation>Удаление карты....</translation>
    </message>
    <message>
        <source>Kasowanie pastylki....</source>
        <translation>Удаление ключа....</translation>
    </message>
    <message>
        <source>Skasowane.</source>
        <translation>Удалено.</translation>
    </message>
    <message>
        <source>Brak kodu karty/pastylki</source>
        <translation>Нет кода карты/ключа</translation>
    </message>
    <message>
        <source>Kod niezgodny z wcześniej wczytanym!!!
Wczytaj jeszce raz.</source>
        <translation>Код не совпадает с ранее считанным!!!
Считайте ещё раз.</translation>
    </message>
</context>
<context>
    <name>tolvex::CardWindow</name>
    <message>
        <source>Aby dodać wybierz czytnik i naciśnij &quot;Dodaj&quot;
Aby usunąć naciśnij &quot;Usuń&quot;</source>
        <translation>Чтобы добавить, выберите считыватель и нажмите &quot;Добавить&quot;
Чтобы удалить, нажмите &quot;Удалить&quot;</translation>
    </message>
    <message>
        <source>Karta</source>
        <translation>Карта доступа</translation>
    </message>
    <message>
        <source>z czytnika</source>
        <translation>со считывателя</translation>
    </message>
    <message>
        <source>kod karty</source>
        <translation>код карты</translation>
    </message>
    <message>
        <source>Dodaj</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Usuń</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Poprzedni</source>
        <translation>Предыдущий</translation>
    </message>
    <message>
        <source>Następny</source>
        <translation>Следующий</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>tolvex::CommonTexts</name>
    <message>
        <source>Tolvex - bez połączenia</source>
        <translation>Tolvex - без соединения</translation>
    </message>
</context>
<context>
    <name>tolvex::ConnectionDriver</name>
    <message>
        <source>Brak łączności z centralą.<byte value="xd"/>Sprawdź: <byte value="xd"/> - numer portu komunikacji z centralą,<byte value="xd"/> - przewód łączący malnipulator LCD z komputerem,<byte value="xd"/> - załączenie opcji &quot;komunikacja RS&quot; malipulatora</source>
        <translation>Нет связи с прибором.<byte value="xd"/>Проверьте: <byte value="xd"/> - номер порта связи с прибором,<byte value="xd"/> - кабель между ЖКИ-клавиатурой и компьютером,<byte value="xd"/> - включение опции &quot;связь RS&quot; клавиатуры</translation>
    </message>
</context>
<context>
    <name>tolvex::ConnectionFeature</name>
    <message>
        <source>Połączenie przez modem nie jest dostępne w tej wersji programu.</source>
        <translation>Соединение через модем недоступно в этой версии программы.</translation>
    </message>
</context>
<context>
    <name>tolvex::ConnectionSettingsDialog</name>
    <message>
        <source>Połączenie: </source>
        <translation>Соединение: </translation>
    </message>
    <message>
        <source>Identyfikator &amp;centrali:</source>
        <translation>Идентификатор &amp;прибора:</translation>
    </message>
    <message>
        <source>Serwer:</source>
        <translation>Сервер:</translation>
    </message>
    <message>
        <source>łącznoć z Lanbo-1</source>
        <translation>связь с Lanbo-1</translation>
    </message>
    <message>
        <source>Port serwera:</source>
        <translation>Порт сервера:</translation>
    </message>
    <message>
        <source>Klucz serwera:</source>
        <translation>Ключ сервера:</translation>
    </message>
    <message>
        <source>Identyfikator &amp;komputera:</source>
        <translation>Идентификатор &amp;компьютера:</translation>
    </message>
    <message>
        <source>Numer telefonu:</source>
        <translation>Номер телефона:</translation>
    </message>
    <message>
        <source>Modem zewn.</source>
        <translation>Внешн. модем</translation>
    </message>
    <message>
        <source>Podwójne wyw.</source>
        <translation>Двойной вызов</translation>
    </message>
    <message>
        <source>dzwonki:</source>
        <translation>звонки:</translation>
    </message>
    <message>
        <source>Szczegóły</source>
        <translation>Подробно</translation>
    </message>
    <message>
        <source>Wybieranie</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Tonowe</source>
        <translation>Тональный</translation>
    </message>
    <message>
        <source>Impulsowe</source>
        <translation>Импульсный</translation>
    </message>
    <message>
        <source>Kontroluj sygnały centrali tel.</source>
        <translation>Контролировать сигналы тел. станции</translation>
    </message>
    <message>
        <source>Głośnik</source>
        <translation>Динамик</translation>
    </message>
    <message>
        <source>W&amp;yłączony</source>
        <translation>Вык&amp;лючен</translation>
    </message>
    <message>
        <source>&amp;Auto</source>
        <translation>&amp;Авто</translation>
    </message>
    <message>
        <source>&amp;Włączony</source>
        <translation>&amp;Включён</translation>
    </message>
    <message>
        <source>Głośność:</source>
        <translation>Громкость:</translation>
    </message>
    <message>
        <source>Odbieranie telefonu</source>
        <translation>Ответ на звонок</translation>
    </message>
    <message>
        <source>&amp;Ręczne</source>
        <translation>В&amp;ручную</translation>
    </message>
    <message>
        <source>dzwonkach</source>
        <translation>звонков</translation>
    </message>
    <message>
        <source>       Modem      </source>
        <translation>       Модем      </translation>
    </message>
    <message>
        <source>TCP/IP / Modem</source>
        <translation>TCP/IP / Модем</translation>
    </message>
    <message>
        <source>Podgląd dostępny tylko po połączeniu z Altriną przy użyciu hasła serwisowego.</source>
        <translation>Просмотр доступен только после подключения к Altrina с сервисным паролем.</translation>
    </message>
    <message>
        <source>&amp;Po </source>
        <translation>П&amp;осле </translation>
    </message>
</context>
<context>
    <name>tolvex::DiagnosticsWindow</name>
    <message>
        <source>Testy</source>
        <translation>Тесты</translation>
    </message>
    <message>
        <source>Tablica Z/O</source>
        <translation>Таблица З/В</translation>
    </message>
    <message>
        <source>Segment:</source>
        <translation>Сегмент:</translation>
    </message>
    <message>
        <source>Adres:</source>
        <translation>Адрес:</translation>
    </message>
    <message>
        <source>Hasło:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Czytaj</source>
        <translation>Читать</translation>
    </message>
    <message>
        <source>bajty szesnastkowo, np. 54 01 FF</source>
        <translation>байты в шестнадцатеричном виде, напр. 54 01 FF</translation>
    </message>
    <message>
        <source>Pomiń blok odrzucony przez centralę (na)</source>
        <translation>Пропустить блок, отклонённый прибором (na)</translation>
    </message>
    <message>
        <source>Tryb:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Numer:</source>
        <translation>Номер:</translation>
    </message>
    <message>
        <source>Zapisz log diagnostyczny</source>
        <translation>Сохранить журнал диагностики</translation>
    </message>
    <message>
        <source>Plik tekstowy (*.log *.txt)</source>
        <translation>Текстовый файл (*.log *.txt)</translation>
    </message>
    <message>
        <source>Nie udało się zapisać pliku </source>
        <translation>Не удалось сохранить файл </translation>
    </message>
</context>
<context>
    <name>tolvex::EventFilter</name>
    <message>
        <source>Lista zdarzeń : wszystkie zdarzenia</source>
        <translation>Список событий : все события</translation>
    </message>
    <message>
        <source>Zdarzenia wybrane: </source>
        <translation>Выбранные события: </translation>
    </message>
    <message>
        <source>Wprowadzono niepoprawną datę: &quot;od dnia&quot; lub &quot;do dnia&quot;.</source>
        <translation>Введена неверная дата: &quot;с даты&quot; или &quot;по дату&quot;.</translation>
    </message>
</context>
<context>
    <name>tolvex::EventFilterWindow</name>
    <message>
        <source>Wybierz</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Typy zdarzeń</source>
        <translation>Типы событий</translation>
    </message>
    <message>
        <source>Zakres</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Partycje:</source>
        <translation>Области:</translation>
    </message>
    <message>
        <source>STREFY:</source>
        <translation>РАЗДЕЛЫ:</translation>
    </message>
    <message>
        <source>Od dnia:</source>
        <translation>С даты:</translation>
    </message>
    <message>
        <source>do dnia:</source>
        <translation>по дату:</translation>
    </message>
    <message>
        <source>Tylko</source>
        <translation>Только</translation>
    </message>
    <message>
        <source>Oraz</source>
        <translation>А также</translation>
    </message>
    <message>
        <source>Oprócz</source>
        <translation>Кроме</translation>
    </message>
    <message>
        <source> zawierające tekst: </source>
        <translation> содержащие текст: </translation>
    </message>
    <message>
        <source>zawierających tekst:</source>
        <translation>содержащих текст:</translation>
    </message>
    <message>
        <source>&amp;Wszystkie</source>
        <translation>&amp;Все</translation>
    </message>
    <message>
        <source>W&amp;ybierz</source>
        <translation>Вы&amp;брать</translation>
    </message>
    <message>
        <source>&amp;Anuluj</source>
        <translation>&amp;Отмена</translation>
    </message>
    <message>
        <source>Wszystkie</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Żadna</source>
        <translation>Ни одной</translation>
    </message>
    <message>
        <source>Odwróć</source>
        <translation>Инвертировать</translation>
    </message>
    <message>
        <source>Strefa:
</source>
        <translation>Раздел:
</translation>
    </message>
    <message>
        <source>Partycja:
</source>
        <translation>Область:
</translation>
    </message>
</context>
<context>
    <name>tolvex::EventFormat</name>
    <message>
        <source>alarmy z wejść i sabotażowe</source>
        <translation>тревоги зон и саботажи</translation>
    </message>
    <message>
        <source>alarmy ze stref i sabotażowe</source>
        <translation>тревоги разделов и саботажи</translation>
    </message>
    <message>
        <source>załączenie i wył. czuwań</source>
        <translation>постановка и снятие с охраны</translation>
    </message>
    <message>
        <source>blokady wejść</source>
        <translation>обходы зон</translation>
    </message>
    <message>
        <source>kontrola dostępu</source>
        <translation>контроль доступа</translation>
    </message>
    <message>
        <source>diagnostyka (awarie/restarty)</source>
        <translation>диагностика (неисправности/перезапуски)</translation>
    </message>
    <message>
        <source>użyte funkcje</source>
        <translation>использованные функции</translation>
    </message>
    <message>
        <source>zdarzenia systemowe</source>
        <translation>системные события</translation>
    </message>
</context>
<context>
    <name>tolvex::EventListRows</name>
    <message>
        <source>Nr</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Godz.</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Zdarzenie</source>
        <translation>Событие</translation>
    </message>
    <message>
        <source>P</source>
        <translation>О</translation>
    </message>
    <message>
        <source>S/K</source>
        <translation>Р/К</translation>
    </message>
    <message>
        <source>W/M/U</source>
        <translation>З/М/П</translation>
    </message>
    <message>
        <source>S1 S2</source>
        <translation>С1 С2</translation>
    </message>
    <message>
        <source>adres</source>
        <translation>адрес</translation>
    </message>
    <message>
        <source>kod</source>
        <translation>код</translation>
    </message>
</context>
<context>
    <name>tolvex::EventListWindow</name>
    <message>
        <source>&amp;Wybierz</source>
        <translation>&amp;Выбрать</translation>
    </message>
    <message>
        <source>Drukuj</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Eksportuj do CSV</source>
        <translation>Экспорт в CSV</translation>
    </message>
    <message>
        <source>Odśwież</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Użyj kolorów zdarzeń</source>
        <translation>Цвета событий</translation>
    </message>
    <message>
        <source>Zatrzymaj autom. odświeżanie</source>
        <translation>Остановить автообновление</translation>
    </message>
    <message>
        <source>&amp;Zamknij</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Plik CSV (*.csv)</source>
        <translation>Файл CSV (*.csv)</translation>
    </message>
    <message>
        <source>Lista zdarzeń: wszystkie zdarzenia</source>
        <translation>Список событий: все события</translation>
    </message>
</context>
<context>
    <name>tolvex::EventPrinting</name>
    <message>
        <source>System alarmowy:</source>
        <translation>Охранная система:</translation>
    </message>
    <message>
        <source>Data wydruku:</source>
        <translation>Дата печати:</translation>
    </message>
    <message>
        <source>Strona: </source>
        <translation>Страница: </translation>
    </message>
</context>
<context>
    <name>tolvex::EventReader</name>
    <message>
        <source>Trwa odczyt zdarzeń</source>
        <translation>Идёт чтение событий</translation>
    </message>
</context>
<context>
    <name>tolvex::EventsFeature</name>
    <message>
        <source>Przerwanie odczytu zdarzeń:</source>
        <translation>Прерывание чтения событий:</translation>
    </message>
    <message>
        <source>TAK - zdarzenia zostaną odczytane później,</source>
        <translation>ДА - события будут считаны позже,</translation>
    </message>
    <message>
        <source>NIE - przerwij i zapisz, starsze nieodczytane zdarzenia nie będą mogły być ponownie odczytane.</source>
        <translation>НЕТ - прервать и сохранить, более старые несчитанные события нельзя будет считать повторно.</translation>
    </message>
    <message>
        <source>ostatnie </source>
        <translation>последние </translation>
    </message>
    <message>
        <source> godz.</source>
        <translation> ч.</translation>
    </message>
</context>
<context>
    <name>tolvex::ImportFeature</name>
    <message>
        <source>Otwórz plik programu Konfigo:</source>
        <translation>Открыть файл программы Konfigo:</translation>
    </message>
    <message>
        <source>Dane ALTRINA (*.*CX)</source>
        <translation>Данные ALTRINA (*.*CX)</translation>
    </message>
    <message>
        <source>Wczytaj dane programu Konfigo</source>
        <translation>Загрузить данные программы Konfigo</translation>
    </message>
</context>
<context>
    <name>tolvex::KeypadWindow</name>
    <message>
        <source>alarm</source>
        <translation>тревога</translation>
    </message>
    <message>
        <source>awaria</source>
        <translation>неиспр.</translation>
    </message>
    <message>
        <source>czuwanie</source>
        <translation>охрана</translation>
    </message>
    <message>
        <source>serwis</source>
        <translation>сервис</translation>
    </message>
    <message>
        <source>grupa</source>
        <translation>группа</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Клавиатура</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>tolvex::KonfigoImport</name>
    <message>
        <source>Nowszą wersję programu Tolvex można pobrać ze strony producenta: www.altrina.pl</source>
        <translation>Новую версию программы Tolvex можно загрузить с сайта производителя: www.altrina.pl</translation>
    </message>
</context>
<context>
    <name>tolvex::Language</name>
    <message>
        <source>PL</source>
        <comment>the maker&apos;s code of the language the texts are in</comment>
        <translation>RU</translation>
    </message>
</context>
<context>
    <name>tolvex::LinkIndicator</name>
    <message>
        <source>Port COM nieaktywny</source>
        <translation>Порт COM неактивен</translation>
    </message>
    <message>
        <source>Port </source>
        <translation>Порт </translation>
    </message>
    <message>
        <source> aktywny</source>
        <translation> активен</translation>
    </message>
    <message>
        <source>Tolvex na </source>
        <translation>Tolvex на </translation>
    </message>
    <message>
        <source> niedostępny lub już w użyciu. </source>
        <translation> недоступен или уже используется. </translation>
    </message>
</context>
<context>
    <name>tolvex::LinkPropertiesDialog</name>
    <message>
        <source>Link do mapy:</source>
        <translation>Ссылка на карту:</translation>
    </message>
    <message>
        <source>Pokaż nazwę mapy</source>
        <translation>Показать название карты</translation>
    </message>
    <message>
        <source>Widok</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>obwód</source>
        <translation>контур</translation>
    </message>
    <message>
        <source>wypełnienie</source>
        <translation>заливка</translation>
    </message>
    <message>
        <source>Właściwości</source>
        <translation>Свойства</translation>
    </message>
</context>
<context>
    <name>tolvex::MainBar</name>
    <message>
        <source>Łączność</source>
        <translation>Связь</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>Stan systemu</source>
        <translation>Состояние системы</translation>
    </message>
    <message>
        <source>Manipulator</source>
        <translation>Клавиатура</translation>
    </message>
    <message>
        <source>Zdarzenia</source>
        <translation>События</translation>
    </message>
    <message>
        <source>Użytkownicy</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>Przerwij</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Postęp odczytu</source>
        <translation>Ход чтения</translation>
    </message>
    <message>
        <source>TCP/IP, RS-232, Modem</source>
        <translation>TCP/IP, RS-232, Модем</translation>
    </message>
    <message>
        <source>Włącz</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Wyłącz</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>ALARMY</source>
        <translation>ТРЕВОГИ</translation>
    </message>
    <message>
        <source>AWARIE</source>
        <translation>НЕИСПРАВНОСТИ</translation>
    </message>
    <message>
        <source>Minimalizuj</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Podgląd obiektu</source>
        <translation>Просмотр объекта</translation>
    </message>
    <message>
        <source>Lista zdarzeń</source>
        <translation>Список событий</translation>
    </message>
    <message>
        <source>Zaloguj ponownie</source>
        <translation>Войти заново</translation>
    </message>
    <message>
        <source>Konfiguracja</source>
        <translation>Конфигурация</translation>
    </message>
    <message>
        <source>Wyjście</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>O programie</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Sprawdź aktualizację</source>
        <translation>Проверить обновление</translation>
    </message>
    <message>
        <source>Testy</source>
        <translation>Тесты</translation>
    </message>
    <message>
        <source>Zawsze na wierzchu</source>
        <translation>Всегда наверху</translation>
    </message>
    <message>
        <source>TCP/IP, Modem/Telefon</source>
        <translation>TCP/IP, Модем/Телефон</translation>
    </message>
    <message>
        <source>Serwis</source>
        <translation>Сервис</translation>
    </message>
    <message>
        <source>Opcje</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Zapisz rozmiary/położenie</source>
        <translation>Сохранить размеры/положение</translation>
    </message>
    <message>
        <source>Mapy</source>
        <translation>Карты</translation>
    </message>
    <message>
        <source>Exportuj mapy</source>
        <translation>Экспорт карт</translation>
    </message>
    <message>
        <source>Importuj mapy</source>
        <translation>Импорт карт</translation>
    </message>
    <message>
        <source>Wczytaj dane programu Konfigo</source>
        <translation>Загрузить данные программы Konfigo</translation>
    </message>
    <message>
        <source> Mapa: BRAK</source>
        <translation> Карта: НЕТ</translation>
    </message>
</context>
<context>
    <name>tolvex::MapColoursDialog</name>
    <message>
        <source>Nie czuwa: </source>
        <translation>Снят с охраны: </translation>
    </message>
    <message>
        <source>Czuwa:</source>
        <translation>На охране:</translation>
    </message>
    <message>
        <source>Czas na wyjście:</source>
        <translation>Время на выход:</translation>
    </message>
    <message>
        <source>Czas na wejście:</source>
        <translation>Время на вход:</translation>
    </message>
    <message>
        <source>Alarm:</source>
        <translation>Тревога:</translation>
    </message>
    <message>
        <source>Pamięć alarmu:</source>
        <translation>Память тревоги:</translation>
    </message>
    <message>
        <source>Alarm pożarowy:</source>
        <translation>Пожарная тревога:</translation>
    </message>
    <message>
        <source>Pamięc alarmu poż.:</source>
        <translation>Память пож. тревоги:</translation>
    </message>
    <message>
        <source>Tło:</source>
        <translation>Фон:</translation>
    </message>
    <message>
        <source>Obwód:</source>
        <translation>Контур:</translation>
    </message>
    <message>
        <source>Nie naruszone:</source>
        <translation>Не нарушена:</translation>
    </message>
    <message>
        <source>Naruszenie:</source>
        <translation>Нарушение:</translation>
    </message>
    <message>
        <source>Naruszony sabotaż:</source>
        <translation>Нарушен саботаж:</translation>
    </message>
    <message>
        <source>Alarm saborażowy:</source>
        <translation>Тревога саботажа:</translation>
    </message>
    <message>
        <source>Blokada:</source>
        <translation>Обход:</translation>
    </message>
    <message>
        <source>Pamięć sabotażu:</source>
        <translation>Память саботажа:</translation>
    </message>
    <message>
        <source>Awaria-brak narusz.:</source>
        <translation>Неиспр.-нет наруш.:</translation>
    </message>
    <message>
        <source>Awaria - dł. narusz.:</source>
        <translation>Неиспр. - дл. наруш.:</translation>
    </message>
    <message>
        <source>STREFY:</source>
        <translation>РАЗДЕЛЫ:</translation>
    </message>
    <message>
        <source>WEJŚCIA:</source>
        <translation>ЗОНЫ:</translation>
    </message>
    <message>
        <source>Anuluj</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Kolory</source>
        <translation>Цвета</translation>
    </message>
</context>
<context>
    <name>tolvex::MapFiles</name>
    <message>
        <source>Nie udało się utworzyć pliku.</source>
        <translation>Не удалось создать файл.</translation>
    </message>
</context>
<context>
    <name>tolvex::MapWindow</name>
    <message>
        <source>Właściwości</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Manipulator</source>
        <translation>Клавиатура</translation>
    </message>
    <message>
        <source>Edycja mapy</source>
        <translation>Редактирование карты</translation>
    </message>
    <message>
        <source>Zapisz rozmiary/położenie</source>
        <translation>Сохранить размеры/положение</translation>
    </message>
    <message>
        <source>Nowy obszar</source>
        <translation>Новая область</translation>
    </message>
    <message>
        <source>Nowa czujka</source>
        <translation>Новый датчик</translation>
    </message>
    <message>
        <source>Nowy link</source>
        <translation>Новая ссылка</translation>
    </message>
    <message>
        <source>Usuń</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Przesuń pod spód</source>
        <translation>Переместить вниз</translation>
    </message>
    <message>
        <source>Przesuń na wierzch</source>
        <translation>Переместить наверх</translation>
    </message>
    <message>
        <source>Użytkownik nie ma uprawnień do edycji map.
Uprawnieni są tylko administratorzy i serwis systemu.</source>
        <translation>У пользователя нет прав на редактирование карт.
Права есть только у администраторов и сервиса системы.</translation>
    </message>
    <message>
        <source>Brak nazwy mapy.</source>
        <translation>Нет названия карты.</translation>
    </message>
    <message>
        <source>Przezroczysty plan?</source>
        <translation>Прозрачный план?</translation>
    </message>
    <message>
        <source>Nazwa mapy</source>
        <translation>Название карты</translation>
    </message>
    <message>
        <source>Nazwa:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>&amp;Plan</source>
        <translation>&amp;План</translation>
    </message>
    <message>
        <source>&amp;Nazwa</source>
        <translation>&amp;Название</translation>
    </message>
    <message>
        <source>&amp;Obszar</source>
        <translation>&amp;Область</translation>
    </message>
    <message>
        <source>&amp;Czujka</source>
        <translation>&amp;Датчик</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Ссылка</translation>
    </message>
    <message>
        <source>Ko&amp;lor</source>
        <translation>&amp;Цвет</translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>&amp;Koniec</source>
        <translation>&amp;Конец</translation>
    </message>
</context>
<context>
    <name>tolvex::MapWindows</name>
    <message>
        <source>Mapa &quot;%1&quot;:</source>
        <translation>Карта &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>
pominięto uszkodzone zapisy kształtów (%1).</source>
        <translation>
пропущены повреждённые записи фигур (%1).</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>План</translation>
    </message>
    <message>
        <source>Zapisz do:</source>
        <translation>Сохранить в:</translation>
    </message>
    <message>
        <source>Importuj archiwum:</source>
        <translation>Импортировать архив:</translation>
    </message>
</context>
<context>
    <name>tolvex::MapsListWindow</name>
    <message>
        <source>Zdefiniowane mapy:</source>
        <translation>Заданные карты:</translation>
    </message>
    <message>
        <source>Wyższy priorytet</source>
        <translation>Выше приоритет</translation>
    </message>
    <message>
        <source>Niższy priorytet</source>
        <translation>Ниже приоритет</translation>
    </message>
    <message>
        <source>Nowy</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>Usuń</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Czy na pewno chcesz usunąć mapę:
&quot;%1&quot; ?</source>
        <translation>Вы действительно хотите удалить карту:
&quot;%1&quot; ?</translation>
    </message>
    <message>
        <source>Mapy</source>
        <translation>Карты</translation>
    </message>
    <message>
        <source>Nowa mapa</source>
        <translation>Новая карта</translation>
    </message>
    <message>
        <source>Nazwa:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Użytkownik nie ma uprawnień do usuwania map.</source>
        <translation>У пользователя нет прав на удаление карт.</translation>
    </message>
    <message>
        <source>Automatycznie tworzy tabelę wszystkich stref i wejść</source>
        <translation>Автоматически создаёт таблицу всех разделов и зон</translation>
    </message>
</context>
<context>
    <name>tolvex::MenuRules</name>
    <message>
        <source>Połącz...</source>
        <translation>Подключить...</translation>
    </message>
    <message>
        <source>Połącz ponownie...</source>
        <translation>Подключить заново...</translation>
    </message>
    <message>
        <source>Nazwy</source>
        <translation>Названия</translation>
    </message>
    <message>
        <source>&amp;Odczytaj konfigurację</source>
        <translation>&amp;Считать конфигурацию</translation>
    </message>
    <message>
        <source>Ukryj pasek programu</source>
        <translation>Скрыть панель программы</translation>
    </message>
    <message>
        <source>Pokaż pasek programu</source>
        <translation>Показать панель программы</translation>
    </message>
</context>
<context>
    <name>tolvex::ModemCallWindow</name>
    <message>
        <source>Połącz</source>
        <translation>Позвонить</translation>
    </message>
    <message>
        <source>Odbierz</source>
        <translation>Ответить</translation>
    </message>
    <message>
        <source>Zawieś</source>
        <translation>Приостановить</translation>
    </message>
    <message>
        <source>Minimalizuj</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>&amp;Zamknij</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Przywróć</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>Inicjowanie modemu</source>
        <translation>Инициализация модема</translation>
    </message>
</context>
<context>
    <name>tolvex::ModemCatalog</name>
    <message>
        <source>Brak nazwy modemu.</source>
        <translation>Нет названия модема.</translation>
    </message>
</context>
<context>
    <name>tolvex::ModemDialogue</name>
    <message>
        <source>Modem w trakcie inicjowania</source>
        <translation>Модем инициализируется</translation>
    </message>
    <message>
        <source>Modem odbiera sygn. dzwonka</source>
        <translation>Модем принимает сигнал звонка</translation>
    </message>
    <message>
        <source>Modem w trakcie łączenia z Altriną</source>
        <translation>Модем соединяется с Altrina</translation>
    </message>
    <message>
        <source>Modem w odebrał zgłoszenie Altriny</source>
        <translation>Модем получил отклик Altrina</translation>
    </message>
    <message>
        <source>Modem wysyła &quot;start&quot;</source>
        <translation>Модем отправляет &quot;start&quot;</translation>
    </message>
    <message>
        <source>Modem wysyła &quot;stop&quot;</source>
        <translation>Модем отправляет &quot;stop&quot;</translation>
    </message>
    <message>
        <source>Modem czeka na telefon z Altriny</source>
        <translation>Модем ждёт звонка от Altrina</translation>
    </message>
    <message>
        <source>Modem telefonuje/odbiera telefon</source>
        <translation>Модем звонит/принимает звонок</translation>
    </message>
    <message>
        <source>Modem połączony z Altriną</source>
        <translation>Модем соединён с Altrina</translation>
    </message>
    <message>
        <source>Modem realizuje podwójne wywołanie</source>
        <translation>Модем выполняет двойной вызов</translation>
    </message>
    <message>
        <source>Pauza przed ponownym telefonowaniem</source>
        <translation>Пауза перед повторным звонком</translation>
    </message>
    <message>
        <source>Błąd - kod: 11</source>
        <translation>Ошибка - код: 11</translation>
    </message>
    <message>
        <source>Ponowne telefonowanie do Altriny</source>
        <translation>Повторный звонок в Altrina</translation>
    </message>
    <message>
        <source>Rozłączono.</source>
        <translation>Разъединено.</translation>
    </message>
    <message>
        <source>Modem nie gotowy.</source>
        <translation>Модем не готов.</translation>
    </message>
    <message>
        <source>Połączenie: %1:%2:%3</source>
        <translation>Соединение: %1:%2:%3</translation>
    </message>
    <message>
        <source>Inicjowanie modemu</source>
        <translation>Инициализация модема</translation>
    </message>
    <message>
        <source>MODEM: %1 na %2</source>
        <translation>МОДЕМ: %1 на %2</translation>
    </message>
    <message>
        <source>*** BŁĘDNE POLECENIE ***</source>
        <translation>*** НЕВЕРНАЯ КОМАНДА ***</translation>
    </message>
    <message>
        <source>*** MODEM ZAINICJOWANY ***</source>
        <translation>*** МОДЕМ ИНИЦИАЛИЗИРОВАН ***</translation>
    </message>
    <message>
        <source>*** MODEM NIE ODPOWIADA ***</source>
        <translation>*** МОДЕМ НЕ ОТВЕЧАЕТ ***</translation>
    </message>
    <message>
        <source>BRAK ZGŁOSZENIA CENTRALI</source>
        <translation>НЕТ ОТКЛИКА ПРИБОРА</translation>
    </message>
    <message>
        <source>BRAK SYGNAŁÓW CENTRALI</source>
        <translation>НЕТ СИГНАЛОВ ПРИБОРА</translation>
    </message>
    <message>
        <source>Brak sygnałów centrali</source>
        <translation>Нет сигналов прибора</translation>
    </message>
    <message>
        <source>BRAK ODPOWIEDZI CENTRALI</source>
        <translation>НЕТ ОТВЕТА ПРИБОРА</translation>
    </message>
    <message>
        <source>Pauza: %1 sek.</source>
        <translation>Пауза: %1 сек.</translation>
    </message>
    <message>
        <source>Modem gotowy</source>
        <translation>Модем готов</translation>
    </message>
    <message>
        <source>&amp;Zamknij</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Odebrano sygnał dzwonka...</source>
        <translation>Получен сигнал звонка...</translation>
    </message>
    <message>
        <source>&amp;Przerwij</source>
        <translation>&amp;Прервать</translation>
    </message>
    <message>
        <source>Odebrano sygnał z centrali.</source>
        <translation>Получен сигнал от прибора.</translation>
    </message>
    <message>
        <source>Linia zajęta (BUSY)</source>
        <translation>Линия занята (BUSY)</translation>
    </message>
    <message>
        <source>Brak sygnału na linii (NO DIALTONE)</source>
        <translation>Нет сигнала на линии (NO DIALTONE)</translation>
    </message>
    <message>
        <source>Brak sygnałów centrali (NO ANSWER)</source>
        <translation>Нет сигналов прибора (NO ANSWER)</translation>
    </message>
    <message>
        <source>Brak sygnałów centrali (NO CARRIER)</source>
        <translation>Нет сигналов прибора (NO CARRIER)</translation>
    </message>
    <message>
        <source>Wybrano numer</source>
        <translation>Номер набран</translation>
    </message>
    <message>
        <source>Odebrano zgłoszenie centrali</source>
        <translation>Получен отклик прибора</translation>
    </message>
    <message>
        <source>IDENTYFIKATOR KOMUNIKACJ CENTRALI JEST <byte value="xd"/>NIEZGODNY Z DANYMI W KOMPUTERZE.<byte value="xd"/><byte value="xd"/>Dalsza komunikacja jest niemożliwa.</source>
        <translation>ИДЕНТИФИКАТОР СВЯЗИ ПРИБОРА <byte value="xd"/>НЕ СОВПАДАЕТ С ДАННЫМИ В КОМПЬЮТЕРЕ.<byte value="xd"/><byte value="xd"/>Дальнейшая связь невозможна.</translation>
    </message>
    <message>
        <source>Start łączności...</source>
        <translation>Начало связи...</translation>
    </message>
    <message>
        <source>Jest połączenie.</source>
        <translation>Соединение установлено.</translation>
    </message>
    <message>
        <source>Połączenie</source>
        <translation>Соединение</translation>
    </message>
    <message>
        <source>&amp;Zakończ</source>
        <translation>&amp;Завершить</translation>
    </message>
    <message>
        <source>Centrala będzie oddzwaniać.</source>
        <translation>Прибор перезвонит.</translation>
    </message>
    <message>
        <source>Czekaj...</source>
        <translation>Ждите...</translation>
    </message>
    <message>
        <source>Zakończono połączenie.</source>
        <translation>Соединение завершено.</translation>
    </message>
    <message>
        <source>Zawieszono połączenie.</source>
        <translation>Соединение приостановлено.</translation>
    </message>
    <message>
        <source>Błędne hasło komputera.</source>
        <translation>Неверный пароль компьютера.</translation>
    </message>
    <message>
        <source>Rozłączam.</source>
        <translation>Разъединяю.</translation>
    </message>
    <message>
        <source>Brak numeru telefonu do centrali Altrina.<byte value="xd"/></source>
        <translation>Нет номера телефона прибора Altrina.<byte value="xd"/></translation>
    </message>
    <message>
        <source>ŁĄCZENIE Z NUMEREM: %1</source>
        <translation>НАБОР НОМЕРА: %1</translation>
    </message>
    <message>
        <source>(Altrina z modemem zewnętrznym)</source>
        <translation>(Altrina с внешним модемом)</translation>
    </message>
    <message>
        <source>Ro&amp;złącz</source>
        <translation>&amp;Разъединить</translation>
    </message>
    <message>
        <source>TELEFONUJE DO: %1</source>
        <translation>ЗВОНОК НА: %1</translation>
    </message>
    <message>
        <source>Po %1 dzwonkach naciśnij spację</source>
        <translation>После %1 звонков нажмите пробел</translation>
    </message>
    <message>
        <source>Rozłączenie.</source>
        <translation>Разъединение.</translation>
    </message>
    <message>
        <source>Odebranie telefonu...</source>
        <translation>Ответ на звонок...</translation>
    </message>
    <message>
        <source>Zakończenie łączności</source>
        <translation>Завершение связи</translation>
    </message>
    <message>
        <source>Wysłano polecenie rozłączenia</source>
        <translation>Отправлена команда разъединения</translation>
    </message>
    <message>
        <source>Zawieszenie łączności</source>
        <translation>Приостановка связи</translation>
    </message>
    <message>
        <source>Wysłano polecenie zawieszenia łączności.</source>
        <translation>Отправлена команда приостановки связи.</translation>
    </message>
</context>
<context>
    <name>tolvex::ModemSettingsWindow</name>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Modem:</source>
        <translation>Модем:</translation>
    </message>
    <message>
        <source>Reset:</source>
        <translation>Сброс:</translation>
    </message>
    <message>
        <source>Inicjalizacja 1:</source>
        <translation>Инициализация 1:</translation>
    </message>
    <message>
        <source>Inicjalizacja 2:</source>
        <translation>Инициализация 2:</translation>
    </message>
    <message>
        <source>&amp;Baud Rate</source>
        <translation>&amp;Скорость</translation>
    </message>
    <message>
        <source>Modem ISDN</source>
        <translation>Модем ISDN</translation>
    </message>
    <message>
        <source>&amp;Zmien</source>
        <translation>&amp;Изменить</translation>
    </message>
    <message>
        <source>Testuj</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Anuluj</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
</context>
<context>
    <name>tolvex::MqttBridge</name>
    <message>
        <source>MQTT: wyłączony</source>
        <translation>MQTT: выключен</translation>
    </message>
    <message>
        <source>MQTT: połączono z %1 (MQTT %2), %3, zdarzeń: %4</source>
        <translation>MQTT: подключено к %1 (MQTT %2), %3, событий: %4</translation>
    </message>
    <message>
        <source>MQTT: brak połączenia z %1</source>
        <translation>MQTT: нет соединения с %1</translation>
    </message>
</context>
<context>
    <name>tolvex::MqttSettingsPage</name>
    <message>
        <source>Publikuj stan systemu w brokerze MQTT</source>
        <translation>Публиковать состояние системы в брокере MQTT</translation>
    </message>
    <message>
        <source>bez TLS</source>
        <translation>без TLS</translation>
    </message>
    <message>
        <source>tolvex/&lt;nazwa systemu&gt;</source>
        <translation>tolvex/&lt;имя системы&gt;</translation>
    </message>
    <message>
        <source>Wykrywanie w Home Assistant</source>
        <translation>Обнаружение в Home Assistant</translation>
    </message>
    <message>
        <source>Przyjmuj polecenia (z kodem użytkownika centrali)</source>
        <translation>Принимать команды (с кодом пользователя прибора)</translation>
    </message>
    <message>
        <source>Broker:</source>
        <translation>Брокер:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Plik CA (TLS):</source>
        <translation>Файл CA (TLS):</translation>
    </message>
    <message>
        <source>Certyfikat klienta:</source>
        <translation>Сертификат клиента:</translation>
    </message>
    <message>
        <source>Klucz klienta:</source>
        <translation>Ключ клиента:</translation>
    </message>
    <message>
        <source>Użytkownik:</source>
        <translation>Пользователь:</translation>
    </message>
    <message>
        <source>Hasło:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Prefiks tematów:</source>
        <translation>Префикс тем:</translation>
    </message>
</context>
<context>
    <name>tolvex::NamesWindow</name>
    <message>
        <source>Nazwy</source>
        <translation>Названия</translation>
    </message>
    <message>
        <source>Strefy:</source>
        <translation>Разделы:</translation>
    </message>
    <message>
        <source>Wejścia:</source>
        <translation>Зоны:</translation>
    </message>
    <message>
        <source>Sytrefy i wejścia</source>
        <translation>Разделы и зоны</translation>
    </message>
    <message>
        <source>Manipulatory LCD:</source>
        <translation>ЖКИ-клавиатуры:</translation>
    </message>
    <message>
        <source>Ekspandery:</source>
        <translation>Расширители:</translation>
    </message>
    <message>
        <source>Klawiatury i ekspandery</source>
        <translation>Клавиатуры и расширители</translation>
    </message>
    <message>
        <source>Administratorzy:</source>
        <translation>Администраторы:</translation>
    </message>
    <message>
        <source>Użytkownicy systemu:</source>
        <translation>Пользователи системы:</translation>
    </message>
    <message>
        <source>Użytkownicy</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>&amp;Odczytaj konfigurację</source>
        <translation>&amp;Считать конфигурацию</translation>
    </message>
</context>
<context>
    <name>tolvex::OnlineExchange</name>
    <message>
        <source>IDENTYFIKATOR KOMUNIKACJ KOMPUTERA JEST <byte value="xd"/>   NIEZGODNY Z DANYMI W CENTRALI.<byte value="xd"/> Dalsza komunikacja jest niemożliwa.</source>
        <translation>ИДЕНТИФИКАТОР СВЯЗИ КОМПЬЮТЕРА <byte value="xd"/>   НЕ СОВПАДАЕТ С ДАННЫМИ В ПРИБОРЕ.<byte value="xd"/> Дальнейшая связь невозможна.</translation>
    </message>
</context>
<context>
    <name>tolvex::OnlineExchangeRecords</name>
    <message>
        <source>Pamięć awarii: </source>
        <translation>Память неисправностей: </translation>
    </message>
</context>
<context>
    <name>tolvex::OperatorLogin</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Wpisz hasło: </source>
        <translation>Введите пароль: </translation>
    </message>
    <message>
        <source>Wpisz hasło Konfigo:</source>
        <translation>Введите пароль Konfigo:</translation>
    </message>
    <message>
        <source>Witam:</source>
        <translation>Добро пожаловать:</translation>
    </message>
    <message>
        <source>Użytkownik:</source>
        <translation>Пользователь:</translation>
    </message>
    <message>
        <source>Dostęp serwisu został zablokowany.</source>
        <translation>Доступ сервиса заблокирован.</translation>
    </message>
    <message>
        <source>Tolvex na </source>
        <translation>Tolvex на </translation>
    </message>
    <message>
        <source>System</source>
        <translation>Система</translation>
    </message>
</context>
<context>
    <name>tolvex::OperatorPrompts</name>
    <message>
        <source>Brak łączności z centralą.</source>
        <translation>Нет связи с прибором.</translation>
    </message>
    <message>
        <source>Centrala nie odpowiada.</source>
        <translation>Прибор не отвечает.</translation>
    </message>
</context>
<context>
    <name>tolvex::PanelTexts</name>
    <message>
        <source>Wejścia/Wyjścia</source>
        <translation>Входная/Выходная</translation>
    </message>
    <message>
        <source>Wejściowa</source>
        <translation>Входная</translation>
    </message>
    <message>
        <source>Opóźniona z syg.</source>
        <translation>С задержкой и сигн.</translation>
    </message>
    <message>
        <source>Opóźniona wewn.</source>
        <translation>С задержкой внутр.</translation>
    </message>
    <message>
        <source>Obwodowa</source>
        <translation>Периметральная</translation>
    </message>
    <message>
        <source>Zwykła</source>
        <translation>Обычная</translation>
    </message>
    <message>
        <source>Wyjściowa</source>
        <translation>Выходная</translation>
    </message>
    <message>
        <source>Cicha/Głośna</source>
        <translation>Тихая/Громкая</translation>
    </message>
    <message>
        <source>Zewnętrzna</source>
        <translation>Внешняя</translation>
    </message>
    <message>
        <source>24h sabotażowa</source>
        <translation>24ч саботажная</translation>
    </message>
    <message>
        <source>24h wibracyjna</source>
        <translation>24ч вибрационная</translation>
    </message>
    <message>
        <source>24h bankomatowa</source>
        <translation>24ч банкомат</translation>
    </message>
    <message>
        <source>Napadowa głośna</source>
        <translation>Тревожная громкая</translation>
    </message>
    <message>
        <source>Napadowa cicha</source>
        <translation>Тревожная тихая</translation>
    </message>
    <message>
        <source>Med. - przycisk</source>
        <translation>Мед. - кнопка</translation>
    </message>
    <message>
        <source>Med. - pilot</source>
        <translation>Мед. - брелок</translation>
    </message>
    <message>
        <source>Licznikowa L</source>
        <translation>Счётная L</translation>
    </message>
    <message>
        <source>24h pożarowa</source>
        <translation>24ч пожарная</translation>
    </message>
    <message>
        <source>24h poż.-cz.dymu</source>
        <translation>24ч пож.-датч.дыма</translation>
    </message>
    <message>
        <source>24h poż.-COMBUST.</source>
        <translation>24ч пож.-COMBUST.</translation>
    </message>
    <message>
        <source>24h poż.-cz.wody</source>
        <translation>24ч пож.-датч.воды</translation>
    </message>
    <message>
        <source>24h poż.-cz.temp.</source>
        <translation>24ч пож.-датч.темп.</translation>
    </message>
    <message>
        <source>24h poż.-przycisk</source>
        <translation>24ч пож.-кнопка</translation>
    </message>
    <message>
        <source>24h poż.-DUCT</source>
        <translation>24ч пож.-DUCT</translation>
    </message>
    <message>
        <source>24h poż.-cz.płom.</source>
        <translation>24ч пож.-датч.пламени</translation>
    </message>
    <message>
        <source>24h zabezp.ob.PPOż</source>
        <translation>24ч защ.сист.пожаротуш.</translation>
    </message>
    <message>
        <source>24h cz.ciśn.wody</source>
        <translation>24ч датч.давл.воды</translation>
    </message>
    <message>
        <source>24h cz.ciśn. CO2</source>
        <translation>24ч датч.давл. CO2</translation>
    </message>
    <message>
        <source>24h cz. zaworu</source>
        <translation>24ч датч. клапана</translation>
    </message>
    <message>
        <source>24h cz.poz.wody</source>
        <translation>24ч датч.уровня воды</translation>
    </message>
    <message>
        <source>24h zał. pomp</source>
        <translation>24ч вкл. насосов</translation>
    </message>
    <message>
        <source>24h awaria pomp</source>
        <translation>24ч неисправность насосов</translation>
    </message>
    <message>
        <source>rezerwa (206)</source>
        <translation>резерв (206)</translation>
    </message>
    <message>
        <source>24h pom.-ogólna</source>
        <translation>24ч вспом.-общая</translation>
    </message>
    <message>
        <source>24h pom.-czujnik gazu</source>
        <translation>24ч вспом.-датчик газа</translation>
    </message>
    <message>
        <source>24h pom.-zamarzanie</source>
        <translation>24ч вспом.-замерзание</translation>
    </message>
    <message>
        <source>24h pom.-utrata ogrzewania</source>
        <translation>24ч вспом.-потеря отопления</translation>
    </message>
    <message>
        <source>24h pom.-wyciek wody</source>
        <translation>24ч вспом.-утечка воды</translation>
    </message>
    <message>
        <source>24h pom.-zabezpieczenie (nie włamaniowe)</source>
        <translation>24ч вспом.-защита (не охранная)</translation>
    </message>
    <message>
        <source>24h pom.-niskie ciśnienie gazu w butli</source>
        <translation>24ч вспом.-низкое давление газа в баллоне</translation>
    </message>
    <message>
        <source>24h pom.-zbyt wysoka temperatura</source>
        <translation>24ч вспом.-слишком высокая температура</translation>
    </message>
    <message>
        <source>24h pom.-zbyt niska temperatura</source>
        <translation>24ч вспом.-слишком низкая температура</translation>
    </message>
    <message>
        <source>Techn.-kontrola drzwi</source>
        <translation>Техн.-контроль двери</translation>
    </message>
    <message>
        <source>Techn.-przycisk drzwi</source>
        <translation>Техн.-кнопка двери</translation>
    </message>
    <message>
        <source>Techn.-awaria AC</source>
        <translation>Техн.-неисправность AC</translation>
    </message>
    <message>
        <source>Techn.-awaria AKU</source>
        <translation>Техн.-неисправность АКБ</translation>
    </message>
    <message>
        <source>Techn.-awaria GSM</source>
        <translation>Техн.-неисправность GSM</translation>
    </message>
    <message>
        <source>rezerwa</source>
        <translation>резерв</translation>
    </message>
    <message>
        <source>Blokująca-gr.:</source>
        <translation>Блокирующая-гр.:</translation>
    </message>
    <message>
        <source>Zał. czuwanie</source>
        <translation>Постановка на охрану</translation>
    </message>
    <message>
        <source>Wył.czuwanie</source>
        <translation>Снятие с охраны</translation>
    </message>
    <message>
        <source>Zał/wył czuwanie</source>
        <translation>Постановка/снятие с охраны</translation>
    </message>
    <message>
        <source>Kasująca alarm</source>
        <translation>Сбрасывающая тревогу</translation>
    </message>
    <message>
        <source>Wartownicza</source>
        <translation>Патрульная</translation>
    </message>
    <message>
        <source>błędna wartość</source>
        <translation>неверное значение</translation>
    </message>
    <message>
        <source>normalny</source>
        <translation>обычный</translation>
    </message>
    <message>
        <source>jednorazowy</source>
        <translation>одноразовый</translation>
    </message>
    <message>
        <source>na czas, odnawialny</source>
        <translation>временный, возобновляемый</translation>
    </message>
    <message>
        <source>na czas, nieodnawialny</source>
        <translation>временный, невозобновляемый</translation>
    </message>
    <message>
        <source>duress</source>
        <translation>принуждение</translation>
    </message>
    <message>
        <source>ster. wyjściami &quot;mono&quot; stref</source>
        <translation>упр. выходами &quot;mono&quot; разделов</translation>
    </message>
    <message>
        <source>ster. wyjściami &quot;bi&quot; stref</source>
        <translation>упр. выходами &quot;bi&quot; разделов</translation>
    </message>
    <message>
        <source>włącza blokadę czasową stref</source>
        <translation>включает временную блокировку разделов</translation>
    </message>
    <message>
        <source>odblokowuje dostęp do bankomatu</source>
        <translation>открывает доступ к банкомату</translation>
    </message>
    <message>
        <source>wartownik</source>
        <translation>охранник</translation>
    </message>
    <message>
        <source>schematowy</source>
        <translation>по схеме</translation>
    </message>
    <message>
        <source>Wyjście OUT1 - przeciążenie lub brak obciążenia.</source>
        <translation>Выход OUT1 - перегрузка или нет нагрузки.</translation>
    </message>
    <message>
        <source>Wyjście OUT2 - przeciążenie lub brak obciążenia.</source>
        <translation>Выход OUT2 - перегрузка или нет нагрузки.</translation>
    </message>
    <message>
        <source>Wyjście OUT3 - przeciążenie lub brak obciążenia.</source>
        <translation>Выход OUT3 - перегрузка или нет нагрузки.</translation>
    </message>
    <message>
        <source>Wyjście OUT4 - przeciążenie lub brak obciążenia.</source>
        <translation>Выход OUT4 - перегрузка или нет нагрузки.</translation>
    </message>
    <message>
        <source>Awaria zasilania manipulatorów LCD.</source>
        <translation>Неисправность питания ЖКИ-клавиатур.</translation>
    </message>
    <message>
        <source>Awaria zasilania ekspanderów.</source>
        <translation>Неисправность питания расширителей.</translation>
    </message>
    <message>
        <source>Nienaładowany akumulator płyty głównej.</source>
        <translation>Разряжен аккумулятор основной платы.</translation>
    </message>
    <message>
        <source>Brak zasilania sieciowego płyty głównej.</source>
        <translation>Нет сетевого питания основной платы.</translation>
    </message>
    <message>
        <source>Awaria magistrali ekspanderów 1.</source>
        <translation>Неисправность шины расширителей 1.</translation>
    </message>
    <message>
        <source>Awaria magistrali ekspanderów 2.</source>
        <translation>Неисправность шины расширителей 2.</translation>
    </message>
    <message>
        <source>Awaria magistrali manipulatorów LCD.</source>
        <translation>Неисправность шины ЖКИ-клавиатур.</translation>
    </message>
    <message>
        <source>Utrata zegara.</source>
        <translation>Сбой часов.</translation>
    </message>
    <message>
        <source>Brak sygnału gotowości na RS-232.</source>
        <translation>Нет сигнала готовности на RS-232.</translation>
    </message>
    <message>
        <source>Brak akumulatora płyty głównej</source>
        <translation>Нет аккумулятора основной платы</translation>
    </message>
    <message>
        <source>Brak łączności z modemem zewnętrznym.</source>
        <translation>Нет связи с внешним модемом.</translation>
    </message>
    <message>
        <source>Błąd inicjowania modemu zawnętrznego.</source>
        <translation>Ошибка инициализации внешнего модема.</translation>
    </message>
    <message>
        <source>Tel. - brak napięcia na linii.</source>
        <translation>Тел. - нет напряжения на линии.</translation>
    </message>
    <message>
        <source>Tel. - sygnał przerywany po podniesieniu słuchawki.</source>
        <translation>Тел. - прерывистый сигнал после снятия трубки.</translation>
    </message>
    <message>
        <source>Tel. - brak sygnał po podniesieniu słuchawki.</source>
        <translation>Тел. - нет сигнала после снятия трубки.</translation>
    </message>
    <message>
        <source>Stacja monitorująca 1 - błąd komunikacji.</source>
        <translation>Станция мониторинга 1 - ошибка связи.</translation>
    </message>
    <message>
        <source>Stacja monitorująca 2 - błąd komunikacji.</source>
        <translation>Станция мониторинга 2 - ошибка связи.</translation>
    </message>
    <message>
        <source>Błąd pamięci EEPROM systemu.</source>
        <translation>Ошибка памяти EEPROM системы.</translation>
    </message>
    <message>
        <source>Błąd pamięci RAM systemu.</source>
        <translation>Ошибка памяти RAM системы.</translation>
    </message>
    <message>
        <source>Restart płyty głównej</source>
        <translation>Перезапуск основной платы</translation>
    </message>
    <message>
        <source>Brak zasilania AC tabl. synoptycznej </source>
        <translation>Нет питания AC мнемосхемы </translation>
    </message>
    <message>
        <source>Nienaładowany akumulator tabl. synoptycznej </source>
        <translation>Разряжен аккумулятор мнемосхемы </translation>
    </message>
    <message>
        <source>Brak akumulatora tabl. synoptycznej </source>
        <translation>Нет аккумулятора мнемосхемы </translation>
    </message>
</context>
<context>
    <name>tolvex::PartitionPropertiesDialog</name>
    <message>
        <source>Strefa:</source>
        <translation>Раздел:</translation>
    </message>
    <message>
        <source>Pokaż nazwę strefy</source>
        <translation>Показать название раздела</translation>
    </message>
    <message>
        <source>Właściwości obszaru</source>
        <translation>Свойства области</translation>
    </message>
</context>
<context>
    <name>tolvex::PasswordWindow</name>
    <message>
        <source>zapamiętaj hasło</source>
        <translation>запомнить пароль</translation>
    </message>
</context>
<context>
    <name>tolvex::PrintWindow</name>
    <message>
        <source>Drukuj</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Plik tekstowy (*.txt)</source>
        <translation>Текстовый файл (*.txt)</translation>
    </message>
    <message>
        <source>Plik PDF (*.pdf)</source>
        <translation>Файл PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Drukarka:</source>
        <translation>Принтер:</translation>
    </message>
    <message>
        <source>Właściwości</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Zdarzenia:</source>
        <translation>События:</translation>
    </message>
    <message>
        <source>Zakres wydruku:</source>
        <translation>Диапазон печати:</translation>
    </message>
    <message>
        <source>Wszystko</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Stron:</source>
        <translation>Страницы:</translation>
    </message>
    <message>
        <source>Zaznaczenie</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Wydruk ze statusem monitoringu</source>
        <translation>Печать со статусом мониторинга</translation>
    </message>
    <message>
        <source>Wydruk do pliku tekstowego</source>
        <translation>Печать в текстовый файл</translation>
    </message>
    <message>
        <source>Anuluj</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>(zdarzenia: %1÷%2)</source>
        <translation>(события: %1÷%2)</translation>
    </message>
    <message>
        <source>(zdarzeń: %1)</source>
        <translation>(событий: %1)</translation>
    </message>
</context>
<context>
    <name>tolvex::ProgramServices</name>
    <message>
        <source>Obrazy (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff);;Bitmaps (*.bmp)</source>
        <translation>Изображения (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff);;Точечные рисунки (*.bmp)</translation>
    </message>
</context>
<context>
    <name>tolvex::RelayClient</name>
    <message>
        <source>Błędny numer portu: </source>
        <translation>Неверный номер порта: </translation>
    </message>
    <message>
        <source>Moduł:</source>
        <translation>Модуль:</translation>
    </message>
    <message>
        <source>Błędna długość odpowiedzi</source>
        <translation>Неверная длина ответа</translation>
    </message>
    <message>
        <source>Połączony.</source>
        <translation>Подключено.</translation>
    </message>
    <message>
        <source>Serwer zajęty, rozłączenie.</source>
        <translation>Сервер занят, разъединение.</translation>
    </message>
    <message>
        <source>Błąd zgłoszenia serwera</source>
        <translation>Ошибка приветствия сервера</translation>
    </message>
    <message>
        <source>Centrala nie gotowa, rozłączenie.</source>
        <translation>Прибор не готов, разъединение.</translation>
    </message>
    <message>
        <source>Nie znana wersja modułu Lanbo</source>
        <translation>Неизвестная версия модуля Lanbo</translation>
    </message>
    <message>
        <source>Rozłączam.</source>
        <translation>Разъединяю.</translation>
    </message>
    <message>
        <source>Odbiera dane... </source>
        <translation>Приём данных... </translation>
    </message>
    <message>
        <source>Nie uzyskano połączenia.</source>
        <translation>Соединение не установлено.</translation>
    </message>
    <message>
        <source>Zerwano połączenie (błędne hasło?)</source>
        <translation>Соединение разорвано (неверный пароль?)</translation>
    </message>
</context>
<context>
    <name>tolvex::RelayStatusWindow</name>
    <message>
        <source>TCP/IP client status</source>
        <translation>Состояние клиента TCP/IP</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Сервер:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
</context>
<context>
    <name>tolvex::ResultCodes</name>
    <message>
        <source>Operacja wykonana.</source>
        <translation>Операция выполнена.</translation>
    </message>
    <message>
        <source>Złe hasło dostępu do centrali.</source>
        <translation>Неверный пароль доступа к прибору.</translation>
    </message>
    <message>
        <source>Brak uprawnienia do wykonania tej operacji.</source>
        <translation>Нет права на выполнение этой операции.</translation>
    </message>
    <message>
        <source>Wybrany użytkownik nie istnieje.</source>
        <translation>Выбранный пользователь не существует.</translation>
    </message>
    <message>
        <source>Wybrany użytkownik już istnieje.</source>
        <translation>Выбранный пользователь уже существует.</translation>
    </message>
    <message>
        <source>Błąd danych - złe hasło edytowanego użytkownika.</source>
        <translation>Ошибка данных - неверный пароль редактируемого пользователя.</translation>
    </message>
    <message>
        <source>Błąd danych - złe hasło telefoniczne.</source>
        <translation>Ошибка данных - неверный телефонный пароль.</translation>
    </message>
    <message>
        <source>Błąd danych - za szerokie uprawnienia.</source>
        <translation>Ошибка данных - слишком широкие права.</translation>
    </message>
    <message>
        <source>Błąd danych (np. czas istnienia użytkownika).</source>
        <translation>Ошибка данных (напр. срок действия пользователя).</translation>
    </message>
    <message>
        <source>Błąd komunikacji: zła suma CRC</source>
        <translation>Ошибка связи: неверная сумма CRC</translation>
    </message>
    <message>
        <source>Błąd komunikacji: złe parametry.</source>
        <translation>Ошибка связи: неверные параметры.</translation>
    </message>
    <message>
        <source>Błąd komunikacji: użytkownik nie ma prawa odczytu.</source>
        <translation>Ошибка связи: у пользователя нет права чтения.</translation>
    </message>
    <message>
        <source>Błąd komunikacji: kod </source>
        <translation>Ошибка связи: код </translation>
    </message>
    <message>
        <source>Dostęp serwisu został zablokowany.</source>
        <translation>Доступ сервиса заблокирован.</translation>
    </message>
</context>
<context>
    <name>tolvex::SavingWindow</name>
    <message>
        <source>Anuluj</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Zapisuje...</source>
        <translation>Сохранение...</translation>
    </message>
</context>
<context>
    <name>tolvex::ServiceBench</name>
    <message>
        <source>Nie wysłano: brak łącza z centralą.</source>
        <translation>Не отправлено: нет связи с прибором.</translation>
    </message>
    <message>
        <source>Segment to liczba od 0 do 3.</source>
        <translation>Сегмент - число от 0 до 3.</translation>
    </message>
</context>
<context>
    <name>tolvex::ServiceOptionsDialog</name>
    <message>
        <source>Serwis Tolvex</source>
        <translation>Сервис Tolvex</translation>
    </message>
    <message>
        <source>Zapisuj zdarzenia do pliku tekstowego</source>
        <translation>Записывать события в текстовый файл</translation>
    </message>
    <message>
        <source>Plik tekstowy (*.txt);;Wszystkie pliki (*)</source>
        <translation>Текстовый файл (*.txt);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Łącz automatycznie (bez wyboru w menu POŁĄCZ)</source>
        <translation>Подключаться автоматически (без выбора в меню ПОДКЛЮЧИТЬ)</translation>
    </message>
    <message>
        <source>Uruchom w trybie wyłączności</source>
        <translation>Запускать в монопольном режиме</translation>
    </message>
    <message>
        <source>Menu SERWIS zawsze dostępne</source>
        <translation>Меню СЕРВИС всегда доступно</translation>
    </message>
    <message>
        <source>Menu EXPORTUJ/IMPORTUJ zawsze dostępne</source>
        <translation>Меню ЭКСПОРТ/ИМПОРТ всегда доступно</translation>
    </message>
    <message>
        <source>Menu WCZYTAJ DANE Konfigo zawsze dostępne</source>
        <translation>Меню ЗАГРУЗИТЬ ДАННЫЕ Konfigo всегда доступно</translation>
    </message>
    <message>
        <source>Menu MAPY  zawsze dostępne</source>
        <translation>Меню КАРТЫ  всегда доступно</translation>
    </message>
    <message>
        <source>Automatyczne czytanie zdarzeń co </source>
        <translation>Автоматическое чтение событий каждые </translation>
    </message>
    <message>
        <source>sek.</source>
        <translation>сек.</translation>
    </message>
    <message>
        <source>Zapisuj zdarzenia do pliku tekstowego:</source>
        <translation>Записывать события в текстовый файл:</translation>
    </message>
    <message>
        <source>Tylko zdarzenia kontroli dostrępu</source>
        <translation>Только события контроля доступа</translation>
    </message>
    <message>
        <source>Wydruk bieżący zdarzeń</source>
        <translation>Текущая печать событий</translation>
    </message>
    <message>
        <source>Automatyczny wydruk zdarzeń</source>
        <translation>Автоматическая печать событий</translation>
    </message>
    <message>
        <source>Drukuj teraz</source>
        <translation>Печатать сейчас</translation>
    </message>
    <message>
        <source>O godzinie</source>
        <translation>В</translation>
    </message>
    <message>
        <source>ostatnie</source>
        <translation>последние</translation>
    </message>
    <message>
        <source>godz.</source>
        <translation>ч.</translation>
    </message>
    <message>
        <source>Drukarka:</source>
        <translation>Принтер:</translation>
    </message>
    <message>
        <source>Opcje menu</source>
        <translation>Параметры меню</translation>
    </message>
    <message>
        <source>Pokazuj alarmy stref</source>
        <translation>Показывать тревоги разделов</translation>
    </message>
    <message>
        <source>Sygnał syreny</source>
        <translation>Сигнал сирены</translation>
    </message>
    <message>
        <source>Komunikaty okna ALARM</source>
        <translation>Сообщения окна ТРЕВОГА</translation>
    </message>
</context>
<context>
    <name>tolvex::ShapePropertiesDialog</name>
    <message>
        <source>Pokaż opis:</source>
        <translation>Показать описание:</translation>
    </message>
    <message>
        <source>Bez opisu</source>
        <translation>Без описания</translation>
    </message>
    <message>
        <source>Tekst</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Czcionka</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Domyślna</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Zapamiętaj</source>
        <translation>Запомнить</translation>
    </message>
    <message>
        <source>Położenie</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Wyśrodkuj</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Anuluj</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>tolvex::StateFlagTexts</name>
    <message>
        <source>naruszone, </source>
        <translation>нарушена, </translation>
    </message>
    <message>
        <source>ZABLOKOWANE, </source>
        <translation>В ОБХОДЕ, </translation>
    </message>
    <message>
        <source>Naruszony sabotaż</source>
        <translation>Нарушен саботаж</translation>
    </message>
    <message>
        <source>ALARM, </source>
        <translation>ТРЕВОГА, </translation>
    </message>
    <message>
        <source>ALARM SABOTAŻOWY, </source>
        <translation>ТРЕВОГА САБОТАЖА, </translation>
    </message>
    <message>
        <source>BYŁ ALARM, </source>
        <translation>БЫЛА ТРЕВОГА, </translation>
    </message>
    <message>
        <source>BYŁ ALARM sabotażowy, </source>
        <translation>БЫЛА ТРЕВОГА саботажа, </translation>
    </message>
    <message>
        <source>AWARIA: brak naruszeń, </source>
        <translation>НЕИСПРАВНОСТЬ: нет нарушений, </translation>
    </message>
    <message>
        <source>AWARIA: za długie naruszenie, </source>
        <translation>НЕИСПРАВНОСТЬ: слишком долгое нарушение, </translation>
    </message>
    <message>
        <source>awarie dł. naruszenie</source>
        <translation>неиспр. дл. нарушение</translation>
    </message>
    <message>
        <source>sabotaże</source>
        <translation>саботажи</translation>
    </message>
    <message>
        <source>ALARMY</source>
        <translation>ТРЕВОГИ</translation>
    </message>
    <message>
        <source>naruszenia</source>
        <translation>нарушения</translation>
    </message>
    <message>
        <source>czuwa. </source>
        <translation>на охране. </translation>
    </message>
    <message>
        <source>czas ne wejście, </source>
        <translation>время на вход, </translation>
    </message>
    <message>
        <source>czas na wyjście, </source>
        <translation>время на выход, </translation>
    </message>
    <message>
        <source>załączanie czuwania, </source>
        <translation>постановка на охрану, </translation>
    </message>
    <message>
        <source>POŻAR, </source>
        <translation>ПОЖАР, </translation>
    </message>
    <message>
        <source>BYŁ ALARM POŻAROWY, </source>
        <translation>БЫЛА ПОЖАРНАЯ ТРЕВОГА, </translation>
    </message>
    <message>
        <source>zablokowana ca czas</source>
        <translation>заблокирован на время</translation>
    </message>
    <message>
        <source>odchód wartownika</source>
        <translation>патрулирование охранника</translation>
    </message>
    <message>
        <source>Czuwanie: bez linii wewnętrznych, linie zewnętrzne - cichy alarm</source>
        <translation>Охрана: без внутренних шлейфов, внешние шлейфы - тихая тревога</translation>
    </message>
    <message>
        <source>Czuwanie: bez linii wewnętrznych, linie opóźnione alarmują natychmiast, linie zewnętrzne - cichy alarm</source>
        <translation>Охрана: без внутренних шлейфов, шлейфы с задержкой - тревога сразу, внешние шлейфы - тихая тревога</translation>
    </message>
    <message>
        <source>BYŁ ALARM ZWERYFIKOWANY</source>
        <translation>БЫЛА ПОДТВЕРЖДЁННАЯ ТРЕВОГА</translation>
    </message>
</context>
<context>
    <name>tolvex::SystemsCatalog</name>
    <message>
        <source>Usunąć wszystkie dane systemu alarmowego</source>
        <translation>Удалить все данные охранной системы</translation>
    </message>
    <message>
        <source>Nowy system</source>
        <translation>Новая система</translation>
    </message>
    <message>
        <source>Bez połączenia</source>
        <translation>Без соединения</translation>
    </message>
    <message>
        <source>Połączenie TCP/IP</source>
        <translation>Соединение TCP/IP</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>Brak nazwy.</source>
        <translation>Нет названия.</translation>
    </message>
    <message>
        <source>Nie udało się utworzyć pliku.</source>
        <translation>Не удалось создать файл.</translation>
    </message>
</context>
<context>
    <name>tolvex::SystemsDialog</name>
    <message>
        <source>System: </source>
        <translation>Система: </translation>
    </message>
    <message>
        <source>Folder: </source>
        <translation>Папка: </translation>
    </message>
    <message>
        <source>Połączenie: </source>
        <translation>Соединение: </translation>
    </message>
    <message>
        <source>usuń dane</source>
        <translation>удалить данные</translation>
    </message>
    <message>
        <source>System alarmowy:</source>
        <translation>Охранная система:</translation>
    </message>
    <message>
        <source>Konfiguracja</source>
        <translation>Конфигурация</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Tolvex - połącz</source>
        <translation>Tolvex - подключение</translation>
    </message>
    <message>
        <source>Nazwa systemu</source>
        <translation>Название системы</translation>
    </message>
    <message>
        <source>Nowy system:</source>
        <translation>Новая система:</translation>
    </message>
</context>
<context>
    <name>tolvex::TcpIpStatus</name>
    <message>
        <source>Łączę z serwerem...</source>
        <translation>Соединяюсь с сервером...</translation>
    </message>
</context>
<context>
    <name>tolvex::TroubleMonitor</name>
    <message>
        <source>PAMIĘĆ</source>
        <translation>ПАМЯТЬ</translation>
    </message>
</context>
<context>
    <name>tolvex::TroublesWindow</name>
    <message>
        <source>Skasuj pamięć awarii</source>
        <translation>Сбросить память неисправностей</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Mapa</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Odśwież</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>AWARIA</source>
        <translation>НЕИСПРАВНОСТЬ</translation>
    </message>
</context>
<context>
    <name>tolvex::UpdateCheck</name>
    <message>
        <source>Nie ustawiono adresu serwera aktualizacji: sprawdzanie aktualizacji jest wyłączone.</source>
        <translation>Адрес сервера обновлений не задан: проверка обновлений отключена.</translation>
    </message>
    <message>
        <source>Adres serwera aktualizacji „</source>
        <translation>Адрес сервера обновлений «</translation>
    </message>
    <message>
        <source>” jest nieprawidłowy: potrzebny jest adres http:// lub https://.</source>
        <translation>» неверен: нужен адрес http:// или https://.</translation>
    </message>
    <message>
        <source>Łączę z </source>
        <translation>Соединяюсь с </translation>
    </message>
</context>
<context>
    <name>tolvex::UpdateWindow</name>
    <message>
        <source>JEST DOSTĘPNA NOWSZA WERSJA PROGRAMU!</source>
        <translation>ДОСТУПНА НОВАЯ ВЕРСИЯ ПРОГРАММЫ!</translation>
    </message>
    <message>
        <source>Wersja</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Sprawdzaj automatycznie</source>
        <translation>Проверять автоматически</translation>
    </message>
    <message>
        <source>Pobierz</source>
        <translation>Загрузить</translation>
    </message>
</context>
<context>
    <name>tolvex::UserEditing</name>
    <message>
        <source>Załączanie czuwania</source>
        <translation>Постановка на охрану</translation>
    </message>
    <message>
        <source>Wyłączanie czuwania</source>
        <translation>Снятие с охраны</translation>
    </message>
    <message>
        <source>Kasowanie alarmu strefy</source>
        <translation>Сброс тревоги раздела</translation>
    </message>
    <message>
        <source>Kasowanie alarmu partycji</source>
        <translation>Сброс тревоги области</translation>
    </message>
    <message>
        <source>Kasowanie alarmu innych partycji</source>
        <translation>Сброс тревоги других областей</translation>
    </message>
    <message>
        <source>Odraczanie auto-uzbrojenia</source>
        <translation>Отсрочка автопостановки на охрану</translation>
    </message>
    <message>
        <source>Zmiana hasła              </source>
        <translation>Смена пароля              </translation>
    </message>
    <message>
        <source>Dodawanie/kasowanie użytkowników</source>
        <translation>Добавление/удаление пользователей</translation>
    </message>
    <message>
        <source>Blokowanie wejść</source>
        <translation>Обход зон</translation>
    </message>
    <message>
        <source>Programowanie czasu</source>
        <translation>Программирование времени</translation>
    </message>
    <message>
        <source>Sprawdzanie aktualnej awarii</source>
        <translation>Проверка текущей неисправности</translation>
    </message>
    <message>
        <source>Przeglądanie zdarzeń</source>
        <translation>Просмотр событий</translation>
    </message>
    <message>
        <source>Resetowanie czujników</source>
        <translation>Сброс датчиков</translation>
    </message>
    <message>
        <source>Zmiana opcji</source>
        <translation>Изменение параметров</translation>
    </message>
    <message>
        <source>Dostęp do testów</source>
        <translation>Доступ к тестам</translation>
    </message>
    <message>
        <source>Uruchanianie downloadingu</source>
        <translation>Запуск загрузки</translation>
    </message>
    <message>
        <source>Wyłącza, gdy kto inny załączył</source>
        <translation>Снимает с охраны, если ставил другой</translation>
    </message>
    <message>
        <source>Kasowanie powiadamiania tel.</source>
        <translation>Отмена тел. оповещения</translation>
    </message>
    <message>
        <source>Podgląd stanu systemu w programie Tolvex</source>
        <translation>Просмотр состояния системы в программе Tolvex</translation>
    </message>
    <message>
        <source>Dostęp do stref zablok. czasowo</source>
        <translation>Доступ к разделам с врем. блокировкой</translation>
    </message>
    <message>
        <source>Hasło pierwsze dla str. na 2 hasła</source>
        <translation>Первый пароль для разд. с 2 паролями</translation>
    </message>
    <message>
        <source>Hasło drugie dla str. na 2 hasła</source>
        <translation>Второй пароль для разд. с 2 паролями</translation>
    </message>
    <message>
        <source>Ster. wyjsciami BI, MONO, TEL.</source>
        <translation>Упр. выходами BI, MONO, TEL.</translation>
    </message>
    <message>
        <source>Wyłączanie zatrzaśniętych wyjść</source>
        <translation>Выключение зафиксированных выходов</translation>
    </message>
    <message>
        <source>Czy na pewno usunąć użytkownika:    
&quot;%1&quot; ?</source>
        <translation>Действительно удалить пользователя:    
&quot;%1&quot; ?</translation>
    </message>
    <message>
        <source>Użytkownicy</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>Dane użytkownika</source>
        <translation>Данные пользователя</translation>
    </message>
    <message>
        <source>NOWY UŻYTKOWNIK</source>
        <translation>НОВЫЙ ПОЛЬЗОВАТЕЛЬ</translation>
    </message>
    <message>
        <source>NOWY ADMINISTRATOR</source>
        <translation>НОВЫЙ АДМИНИСТРАТОР</translation>
    </message>
    <message>
        <source>Nie można odczytać
danych tego użytkownika</source>
        <translation>Невозможно считать
данные этого пользователя</translation>
    </message>
    <message>
        <source>Niepoprawna długość nowego hasła.</source>
        <translation>Неверная длина нового пароля.</translation>
    </message>
    <message>
        <source>Niepoprawne nowe hasło tel.</source>
        <translation>Неверный новый тел. пароль.</translation>
    </message>
    <message>
        <source>Złe hasło dostępu do centrali.
Zapisu może dokonać tylko użytkownik, który uruchomił program.</source>
        <translation>Неверный пароль доступа к прибору.
Запись может выполнить только пользователь, запустивший программу.</translation>
    </message>
    <message>
        <source>Utworzono juz wszystkich ośmiu administratorów.</source>
        <translation>Уже созданы все восемь администраторов.</translation>
    </message>
</context>
<context>
    <name>tolvex::UserProtocol</name>
    <message>
        <source>Nie zapisano danych

</source>
        <translation>Данные не записаны

</translation>
    </message>
</context>
<context>
    <name>tolvex::UserWindow</name>
    <message>
        <source>Czas blokady strefy:</source>
        <translation>Время блокировки раздела:</translation>
    </message>
    <message>
        <source>min.</source>
        <translation>мин.</translation>
    </message>
    <message>
        <source>dni.</source>
        <translation>дн.</translation>
    </message>
    <message>
        <source>Czas istnienia użytkownika:</source>
        <translation>Срок действия пользователя:</translation>
    </message>
    <message>
        <source>Szukaj:</source>
        <translation>Поиск:</translation>
    </message>
    <message>
        <source>nr</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Numer schematu czasowego</source>
        <translation>Номер временной схемы</translation>
    </message>
    <message>
        <source>Nazwa:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Typ:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Partycja:</source>
        <translation>Область:</translation>
    </message>
    <message>
        <source>Wszystko</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Żadna</source>
        <translation>Ни одной</translation>
    </message>
    <message>
        <source>Odwróć</source>
        <translation>Инвертировать</translation>
    </message>
    <message>
        <source>Uprawnienia</source>
        <translation>Права</translation>
    </message>
    <message>
        <source>Nowe hasła</source>
        <translation>Новые пароли</translation>
    </message>
    <message>
        <source>Nowy</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>Usuń</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Odśwież</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Zapisz</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Karta</source>
        <translation>Карта доступа</translation>
    </message>
    <message>
        <source>Hasło:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Hasło tel.:</source>
        <translation>Тел. пароль:</translation>
    </message>
    <message>
        <source>Dostępne strefy:</source>
        <translation>Доступные разделы:</translation>
    </message>
    <message>
        <source>Dostępne klawiatury strefowe i zamki:</source>
        <translation>Доступные клавиатуры разделов и замки:</translation>
    </message>
</context>
<context>
    <name>tolvex::UsersFeature</name>
    <message>
        <source>Użytkownicy</source>
        <translation>Пользователи</translation>
    </message>
</context>
<context>
    <name>tolvex::WindowTable</name>
    <message>
        <source>Lista zdarzeń : wszystkie zdarzenia</source>
        <translation>Список событий : все события</translation>
    </message>
    <message>
        <source>Wybierz</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Kolory</source>
        <translation>Цвета</translation>
    </message>
    <message>
        <source>Właściwości</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Użytkownicy</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Тревога</translation>
    </message>
    <message>
        <source>Mapy</source>
        <translation>Карты</translation>
    </message>
    <message>
        <source>Awaria</source>
        <translation>Неисправность</translation>
    </message>
    <message>
        <source>Drukuj</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Wejście </source>
        <translation>Зона </translation>
    </message>
    <message>
        <source>Serwis Tolvex</source>
        <translation>Сервис Tolvex</translation>
    </message>
    <message>
        <source>Zapisuje...</source>
        <translation>Сохранение...</translation>
    </message>
    <message>
        <source>Właściwości obszaru</source>
        <translation>Свойства области</translation>
    </message>
    <message>
        <source>Karta</source>
        <translation>Карта доступа</translation>
    </message>
</context>
<context>
    <name>tolvex::ZonePropertiesDialog</name>
    <message>
        <source>Opcje</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Zawsze widoczny</source>
        <translation>Всегда видим</translation>
    </message>
    <message>
        <source>Naruszenia i alarmy</source>
        <translation>Нарушения и тревоги</translation>
    </message>
    <message>
        <source>Tylko alarmy</source>
        <translation>Только тревоги</translation>
    </message>
    <message>
        <source>Pokaż numer wejścia</source>
        <translation>Показать номер зоны</translation>
    </message>
    <message>
        <source>Kształt</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Koło</source>
        <translation>Круг</translation>
    </message>
    <message>
        <source>Elipsa</source>
        <translation>Эллипс</translation>
    </message>
    <message>
        <source>Kwadrat</source>
        <translation>Квадрат</translation>
    </message>
    <message>
        <source>Prostokąt</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>Trójkąt</source>
        <translation>Треугольник</translation>
    </message>
    <message>
        <source>Zaokrąglony</source>
        <translation>Скруглённый</translation>
    </message>
    <message>
        <source>Wielkość</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Szerokość:</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>Wysokość:</source>
        <translation>Высота:</translation>
    </message>
</context>
</TS>
