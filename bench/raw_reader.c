/* The limit a first scan is measured against: read every readable and writable region of a
 * process (the scanner's default selection) with pread(2) on /proc/PID/mem, in 512000-byte
 * pieces taken from a shared counter by one thread per processor, and count the aligned int32
 * values equal to VALUE on the way (the cheapest compare, so the figure is reading alone).
 *
 *   tarvok-raw-reader PID VALUE [RUNS=5] [THREADS=processors]
 * Prints one line per run and then "raw ms=T bytes=B hits=N gbps=G" for the median run.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kPiece = 512000, kMaxRuns = 64 };

struct Piece {
    uint64_t address;
    uint64_t length;
};

static struct Piece* pieces;
static size_t pieceCount;
static atomic_size_t nextPiece;
static atomic_uint_fast64_t totalBytes, totalHits;
static int memFd;
static int32_t value;

static double Now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static int AddPiece(uint64_t address, uint64_t length)
{
    static size_t capacity;
    if (pieceCount == capacity) {
        capacity = capacity ? capacity * 2 : 4096;
        struct Piece* grown = realloc(pieces, capacity * sizeof *pieces);
        if (!grown)
            return -1;
        pieces = grown;
    }
    pieces[pieceCount].address = address;
    pieces[pieceCount].length = length;
    pieceCount++;
    return 0;
}

static int ReadMap(int pid)
{
    char path[64], line[4096];
    snprintf(path, sizeof path, "/proc/%d/maps", pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f)) {
        unsigned long long start, end;
        char perms[8];
        if (sscanf(line, "%llx-%llx %7s", &start, &end, perms) != 3 || perms[0] != 'r' || perms[1] != 'w')
            continue;
        for (uint64_t at = start; at < end; at += kPiece) {
            if (AddPiece(at, end - at < kPiece ? end - at : kPiece) != 0) {
                fclose(f);
                return -1;
            }
        }
    }
    fclose(f);
    return 0;
}

static void* Worker(void* unused)
{
    (void)unused;
    int32_t* buffer = aligned_alloc(4096, kPiece);
    if (!buffer)
        return NULL;
    uint64_t bytes = 0, hits = 0;
    for (;;) {
        size_t i = atomic_fetch_add(&nextPiece, 1);
        if (i >= pieceCount)
            break;
        ssize_t got = pread(memFd, buffer, pieces[i].length, (off_t)pieces[i].address);
        if (got <= 0)
            continue; /* an unreadable piece is skipped, as a scanner does */
        bytes += (uint64_t)got;
        size_t n = (size_t)got / 4;
        uint64_t h = 0;
        for (size_t k = 0; k < n; k++)
            h += buffer[k] == value;
        hits += h;
    }
    atomic_fetch_add(&totalBytes, bytes);
    atomic_fetch_add(&totalHits, hits);
    free(buffer);
    return NULL;
}

static int Compare(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s PID VALUE [RUNS] [THREADS]\n", argv[0]);
        return 2;
    }
    int pid = atoi(argv[1]);
    value = (int32_t)strtol(argv[2], NULL, 0);
    int runs = argc > 3 ? atoi(argv[3]) : 5;
    long threads = argc > 4 ? atol(argv[4]) : sysconf(_SC_NPROCESSORS_ONLN);
    if (runs < 1 || runs > kMaxRuns || threads < 1 || threads > 1024) {
        fprintf(stderr, "bad runs or threads\n");
        return 2;
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/mem", pid);
    memFd = open(path, O_RDONLY);
    if (memFd < 0 || ReadMap(pid) != 0) {
        fprintf(stderr, "%s: %s\n", path, strerror(errno));
        return 1;
    }
    pthread_t* workers = calloc((size_t)threads, sizeof *workers);
    double ms[kMaxRuns];
    uint64_t bytes = 0, hits = 0;
    for (int r = 0; r < runs; r++) {
        atomic_store(&nextPiece, 0);
        atomic_store(&totalBytes, 0);
        atomic_store(&totalHits, 0);
        double t0 = Now();
        for (long i = 0; i < threads; i++)
            pthread_create(&workers[i], NULL, Worker, NULL);
        for (long i = 0; i < threads; i++)
            pthread_join(workers[i], NULL);
        ms[r] = (Now() - t0) * 1000.0;
        bytes = atomic_load(&totalBytes);
        hits = atomic_load(&totalHits);
        printf("run %d ms=%.1f bytes=%llu hits=%llu\n", r, ms[r], (unsigned long long)bytes, (unsigned long long)hits);
    }
    qsort(ms, (size_t)runs, sizeof ms[0], Compare);
    double median = ms[runs / 2];
    printf("raw ms=%.1f bytes=%llu hits=%llu gbps=%.2f\n", median, (unsigned long long)bytes,
           (unsigned long long)hits, (double)bytes / (median / 1000.0) / 1e9);
    free(workers);
    return 0;
}
