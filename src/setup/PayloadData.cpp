#include "PayloadData.h"

// Made by the build from the built programs, modules and help pages (MakePayload.cmake).
#include "PayloadFile.h"

// The compiled resources are taken into the program as they are, instead of as a C++ array the
// compiler would have to read: the programs make the payload megabytes long.
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl tolvex_setup_payload\n"
    ".hidden tolvex_setup_payload\n"
    "tolvex_setup_payload:\n"
    ".incbin \"" TOLVEX_SETUP_PAYLOAD_FILE "\"\n"
    ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const unsigned char tolvex_setup_payload[];

namespace tolvex {

// The payload's digest is part of this source, so a compiler cache sees a new payload as a new
// source and never hands back an object that embeds an old one.
[[maybe_unused]] static constexpr const char* kPayloadDigest = TOLVEX_SETUP_PAYLOAD_DIGEST;

const unsigned char* payloadData()
{
    return tolvex_setup_payload;
}

} // namespace tolvex
