// A stand-in for a damaged or outdated event-text library: it has thirteen of the fourteen
// functions (ZdaRe111 is missing), and those it has answer with garbage.

#include <cstdint>
#include <cstring>

namespace {

void garbage(std::int16_t* kind, unsigned char* buffer)
{
    *kind = 99;
    std::memset(buffer, 'X', 256);
    buffer[0] = 255;
}

} // namespace

#define STAND_IN(name)                                                                                       \
    extern "C" __attribute__((visibility("default"))) void name(std::uint16_t, std::int16_t* kind,           \
                                                                unsigned char* buffer)                       \
    {                                                                                                        \
        garbage(kind, buffer);                                                                               \
    }

STAND_IN(ZdarzK000)
STAND_IN(ZdarzK010)
STAND_IN(ZdarzK011)
STAND_IN(ZdarzK100)
STAND_IN(ZdarzK101)
STAND_IN(ZdarzK110)
STAND_IN(ZdarzK111)
STAND_IN(ZdaRe000)
STAND_IN(ZdaRe010)
STAND_IN(ZdaRe011)
STAND_IN(ZdaRe100)
STAND_IN(ZdaRe101)
STAND_IN(ZdaRe110)
