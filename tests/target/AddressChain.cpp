// A two-level pointer chain for address expressions: chain -> ptr_slot -> chain_end.
#include <cstdint>

#include "TargetCommands.h"

extern "C" {
volatile uint64_t tarvok_chain_end = 0x1122334455667788ull;
volatile uint64_t* volatile tarvok_chain_mid = &tarvok_chain_end;
volatile uint64_t* volatile* volatile tarvok_chain = &tarvok_chain_mid;
// Holds all ones: an expression may really equal -1.
volatile uint64_t tarvok_all_ones = ~0ull;
}

namespace {

TargetRegistration registration([] {
    RegisterTargetAddress("chain", const_cast<void*>(static_cast<volatile void*>(&tarvok_chain)), sizeof(void*));
    RegisterTargetAddress("chain_mid", const_cast<void*>(static_cast<volatile void*>(&tarvok_chain_mid)), sizeof(void*));
    RegisterTargetAddress("chain_end", const_cast<void*>(static_cast<volatile void*>(&tarvok_chain_end)), 8);
    RegisterTargetAddress("all_ones", const_cast<void*>(static_cast<volatile void*>(&tarvok_all_ones)), 8);
});

} // namespace
