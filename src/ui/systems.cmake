# Sources of the systems dialog and the connection settings dialog: target_sources(tolvex_ui PRIVATE ...)
target_sources(tolvex_ui PRIVATE
    TFormKonf.cpp TFormKonf.h
    TFormPol.cpp TFormPol.h)
