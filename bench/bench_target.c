/* A process for scanners to measure against: one large anonymous read-write mapping.
 *
 *   tarvok-bench-target values MIB COUNT [VALUE=322420958] [CHANGE_EVERY=2]
 *     The mapping is filled with 0x11 bytes and VALUE is planted at COUNT 4-byte aligned places
 *     spread evenly. VALUE must hold no 0x11 byte, so that no window at any byte offset, aligned
 *     or not, reads as VALUE by chance: a scanner that tests every offset finds the same set.
 *   tarvok-bench-target regions COUNT KIB [VALUE] [CHANGE_EVERY]
 *     COUNT separate mappings of KIB KiB each (a page without access between neighbours keeps
 *     them apart), filled like "values", with VALUE planted once in each.
 *   tarvok-bench-target zeros MIB
 *     The mapping is written with zero bytes (resident, not the shared zero page): a scan for 0
 *     finds every value in it.
 *   tarvok-bench-target code MIB
 *     The mapping is filled with x86-64-like instruction bytes (many 0x48, 0x89, 0x8B), the
 *     worst case for a byte-pattern scan anchored on one byte; it prints how many times
 *     "48 8B ?? ?? 89" occurs in it.
 *
 * It prints one line "ready pid=P base=0x... size=N planted=N value=V pattern_hits=N" and then
 * changes its values on request, acknowledging each change with one line "done ..." on stdout:
 *   SIGUSR1 or "change [K]": +1 to every K-th planted value (K defaults to CHANGE_EVERY)
 *   SIGUSR2 or "restore":    every planted value back to VALUE
 *   "addrs N": the first N planted addresses, upper-case hex, ascending, then "done addrs"
 *   "quit" or end of input: exit
 */
#define _GNU_SOURCE
#include <errno.h>
#include <inttypes.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile sig_atomic_t pendingChange, pendingRestore;

static void OnSignal(int sig)
{
    if (sig == SIGUSR1)
        pendingChange = 1;
    else
        pendingRestore = 1;
}

static uint64_t Next(uint64_t* state)
{
    uint64_t x = *state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return *state = x;
}

/* Common encodings of compiled code; 0 marks an immediate byte taken at random. */
static const unsigned char* const kInstructions[] = {
    (const unsigned char*)"\x03\x48\x89\x45",       /* mov [rbp+d8], rax */
    (const unsigned char*)"\x03\x48\x8B\x45",       /* mov rax, [rbp+d8] */
    (const unsigned char*)"\x02\x89\xC7",           /* mov edi, eax */
    (const unsigned char*)"\x02\x89\x45",           /* mov [rbp+d8], eax */
    (const unsigned char*)"\x02\x8B\x45",           /* mov eax, [rbp+d8] */
    (const unsigned char*)"\x01\xE8",               /* call rel32 (4 immediates follow) */
    (const unsigned char*)"\x04\x48\x83\xEC\x20",   /* sub rsp, 32 */
    (const unsigned char*)"\x01\xC3",               /* ret */
    (const unsigned char*)"\x01\x55",               /* push rbp */
    (const unsigned char*)"\x03\x48\x89\xE5",       /* mov rbp, rsp */
    (const unsigned char*)"\x03\x48\x8D\x05",       /* lea rax, [rip+d32] */
    (const unsigned char*)"\x01\x74",               /* je rel8 */
    (const unsigned char*)"\x02\x31\xC0",           /* xor eax, eax */
    (const unsigned char*)"\x02\x41\x57",           /* push r15 */
    (const unsigned char*)"\x03\x0F\xB6\xC0",       /* movzx eax, al */
    (const unsigned char*)"\x03\x48\x85\xC0",       /* test rax, rax */
    (const unsigned char*)"\x03\x48\x8B\x7D",       /* mov rdi, [rbp+d8] */
};
static const int kImmediates[] = {1, 1, 0, 1, 1, 4, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 1};
#define INSTRUCTION_COUNT (sizeof kInstructions / sizeof kInstructions[0])

static void FillCode(unsigned char* p, size_t size, uint64_t* seed)
{
    size_t at = 0;
    while (at < size) {
        uint64_t r = Next(seed);
        unsigned which = (unsigned)(r % INSTRUCTION_COUNT);
        const unsigned char* enc = kInstructions[which];
        for (unsigned i = 0; i < enc[0] && at < size; i++)
            p[at++] = enc[1 + i];
        for (int i = 0; i < kImmediates[which] && at < size; i++)
            p[at++] = (unsigned char)(Next(seed) >> 24);
    }
}

static uint64_t CountPattern(const unsigned char* p, size_t size)
{
    uint64_t hits = 0;
    for (size_t i = 0; i + 5 <= size; i++)
        hits += p[i] == 0x48 && p[i + 1] == 0x8B && p[i + 4] == 0x89;
    return hits;
}

int main(int argc, char** argv)
{
    int values = argc >= 3 && strcmp(argv[1], "values") == 0;
    int code = argc >= 3 && strcmp(argv[1], "code") == 0;
    int zeros = argc >= 3 && strcmp(argv[1], "zeros") == 0;
    int regions = argc >= 4 && strcmp(argv[1], "regions") == 0;
    if (!values && !code && !zeros && !regions) {
        fprintf(stderr, "usage: %s values MIB COUNT [VALUE] [CHANGE_EVERY] | regions COUNT KIB [VALUE] [CHANGE_EVERY]"
                        " | zeros MIB | code MIB\n", argv[0]);
        return 2;
    }
    const size_t gap = 4096;
    size_t size = (size_t)strtoull(argv[2], NULL, 0) << 20;
    size_t count = values && argc > 3 ? (size_t)strtoull(argv[3], NULL, 0) : 0;
    size_t piece = 0; /* regions: the readable part of each mapping */
    if (regions) {
        count = (size_t)strtoull(argv[2], NULL, 0);
        piece = ((size_t)strtoull(argv[3], NULL, 0) << 10) & ~(gap - 1);
        size = count * (piece + gap);
        if (piece == 0) {
            fprintf(stderr, "bad region size\n");
            return 2;
        }
    }
    int32_t value = argc > 4 ? (int32_t)strtol(argv[4], NULL, 0) : 322420958; /* 0x1337C0DE */
    size_t changeEvery = argc > 5 ? (size_t)strtoull(argv[5], NULL, 0) : 2;
    if (size == 0 || changeEvery == 0 || (count && size / count < 4)) {
        fprintf(stderr, "bad size or count\n");
        return 2;
    }
    for (int b = 0; b < 4; b++) {
        if ((((uint32_t)value >> (8 * b)) & 0xFF) == 0x11) {
            fprintf(stderr, "the value must hold no 0x11 byte\n");
            return 2;
        }
    }

    unsigned char* base = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        perror("mmap");
        return 1;
    }
    madvise(base, size, MADV_NOHUGEPAGE); /* the size a scanner meets in a real process */
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    uint64_t patternHits = 0;
    if (code) {
        FillCode(base, size, &seed);
        patternHits = CountPattern(base, size);
    } else {
        memset(base, zeros ? 0 : 0x11, size);
    }
    for (size_t k = 0; regions && k < count; k++) {
        if (mprotect(base + k * (piece + gap) + piece, gap, PROT_NONE) != 0) {
            perror("mprotect");
            return 1;
        }
    }

    int32_t** planted = calloc(count ? count : 1, sizeof *planted);
    if (!planted) {
        perror("calloc");
        return 1;
    }
    size_t stride = regions ? piece + gap : count ? (size / count) & ~(size_t)3 : 0;
    size_t slots = regions ? piece / 4 : stride / 4;
    for (size_t k = 0; k < count; k++) {
        size_t off = k * stride + (slots > 1 ? (size_t)(Next(&seed) % slots) * 4 : 0);
        planted[k] = (int32_t*)(base + off);
        *planted[k] = value;
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sigaction(SIGUSR1, &sa, NULL);
    sigaction(SIGUSR2, &sa, NULL);
    /* The signals are let in only while waiting, so none is missed between check and wait. */
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGUSR2);
    sigprocmask(SIG_BLOCK, &blocked, &waiting);
    sigdelset(&waiting, SIGUSR1);
    sigdelset(&waiting, SIGUSR2);

    printf("ready pid=%d base=0x%" PRIXPTR " size=%zu planted=%zu value=%" PRId32 " pattern_hits=%" PRIu64 "\n",
           (int)getpid(), (uintptr_t)base, size, count, value, patternHits);
    fflush(stdout);

    char line[256];
    for (;;) {
        if (pendingChange || pendingRestore) {
            int restore = pendingRestore;
            pendingChange = pendingRestore = 0;
            size_t changed = 0;
            for (size_t k = 0; k < count; k += restore ? 1 : changeEvery, changed++)
                *planted[k] = restore ? value : *planted[k] + 1;
            printf("done %s=%zu\n", restore ? "restored" : "changed", changed);
            fflush(stdout);
        }
        struct pollfd in = {0, POLLIN, 0};
        if (ppoll(&in, 1, NULL, &waiting) < 0) {
            if (errno == EINTR)
                continue;
            perror("poll");
            return 1;
        }
        if (!fgets(line, sizeof line, stdin) || strncmp(line, "quit", 4) == 0)
            return 0;
        size_t n = 0;
        if (strncmp(line, "change", 6) == 0) {
            n = strtoull(line + 6, NULL, 0);
            size_t step = n ? n : changeEvery;
            size_t changed = 0;
            for (size_t k = 0; k < count; k += step, changed++)
                *planted[k] += 1;
            printf("done changed=%zu\n", changed);
        } else if (strncmp(line, "restore", 7) == 0) {
            for (size_t k = 0; k < count; k++)
                *planted[k] = value;
            printf("done restored=%zu\n", count);
        } else if (strncmp(line, "addrs", 5) == 0) {
            n = strtoull(line + 5, NULL, 0);
            for (size_t k = 0; k < count && k < n; k++)
                printf("%" PRIXPTR "\n", (uintptr_t)planted[k]);
            printf("done addrs\n");
        } else {
            printf("error unknown command\n");
        }
        fflush(stdout);
    }
}
