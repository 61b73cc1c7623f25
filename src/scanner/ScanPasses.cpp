/*
 * Runs the passes of a memory scan and leaves their hits in a HitStore. A first pass cuts the
 * regions into chunks, or TakeSnapshot stores their bytes; a later pass starts from the stored
 * hits or the snapshot pieces, reads that memory again and keeps what still passes. Each job fills
 * only its own slot in a vector sized beforehand, so results need no lock, and Collect hands the
 * slots to the store once the jobs have ended. Scratch vectors are thread_local and are reused by
 * the worker's next job, so each job must clear or resize them before use.
 */
#include "scanner/ScanPasses.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "scanner/ScanJobs.h"
#include "scanner/ValueBytes.h"
#include "scanner/aob/AobComparer.h"

namespace {

constexpr uint64_t DenseGap = 8192; // hits closer than this share one read

std::vector<RegionChunk> PlanJobs(const std::vector<MemoryMapEntry>& regions, uint64_t overlap)
{
    std::vector<RegionChunk> jobs;
    for (const MemoryMapEntry& r : regions) {
        const auto chunks = PlanChunks(r.Address, r.EndAddress, overlap, ScanPasses::ChunkSize);
        jobs.insert(jobs.end(), chunks.begin(), chunks.end());
    }
    return jobs;
}

// Total and Done are set before the first job starts, so progress describes this pass alone.
void Run(const ScanContext& ctx, size_t count, const std::function<void(size_t)>& body)
{
    ctx.Total->store(count);
    ctx.Done->store(0);
    RunScanJobs(count, *ctx.Cancel, *ctx.Done, body);
}

// Sets the store from the jobs' chunks also when a job failed, then passes the failure on.
template <class F>
void Collect(HitStore& out, std::vector<HitChunk>& chunks, F&& work)
{
    try {
        work();
    } catch (...) {
        // Slots of jobs that did not finish still hold empty chunks, so a canceled scan keeps the
        // hits found up to then.
        out.SetChunks(std::move(chunks));
        throw;
    }
    out.SetChunks(std::move(chunks));
}

AobComparer MakeNeedle(const BytePattern& pattern)
{
    return AobComparer(pattern.value, pattern.mask);
}

void FirstScanValues(const ScanContext& ctx, const ScanRequest& request, const std::vector<MemoryMapEntry>& regions,
                     HitStore& out)
{
    const CompareType ct = CompareTypeOf(request.Type);
    const uint32_t w = static_cast<uint32_t>(ElementSize(ct));
    out = HitStore(request.Type, w, w);
    if (ct == CompareType::None)
        return; // a Pointer scan finds nothing
    const auto jobs = PlanJobs(regions, 0);
    std::vector<HitChunk> chunks(jobs.size());
    Collect(out, chunks, [&] {
        Run(ctx, jobs.size(), [&](size_t j) {
            thread_local std::vector<uint8_t> buffer;
            thread_local std::vector<uint32_t> offsets;
            const RegionChunk& job = jobs[j];
            const uint32_t span = static_cast<uint32_t>(job.OwnEnd - job.OwnStart);
            // FirstScan does not check the room in its output. The stretches of one job together
            // hold at most span / w elements, so this is enough for all of them: a span of 4096
            // with 4-byte values gets 1025 entries.
            offsets.resize(span / w + 1);
            size_t n = 0;
            ReadReadableStretches(ctx.Read, job.OwnStart, job.OwnEnd, buffer,
                                  [&](uint64_t at, std::span<const uint8_t> s) {
                                      const auto rel = static_cast<uint32_t>(at - job.OwnStart);
                                      // Each stretch appends behind the n offsets already found,
                                      // and its own offsets count from the start of the stretch.
                                      const size_t k = ScanComparers::FirstScan(
                                          ctx.Level, ct, request.Option, request.NoExponents, s.data(), s.size(),
                                          request.First, request.Second, offsets.data() + n);
                                      // Moves the new offsets from stretch-relative to
                                      // chunk-relative. For a stretch that starts 4096 bytes into
                                      // the chunk, a hit at 8 becomes 4104, which is also where
                                      // its value lies in buffer.
                                      for (size_t i = n; rel != 0 && i < n + k; ++i)
                                          offsets[i] += rel; // a chunk read whole needs none
                                      n += k;
                                  });
            chunks[j] = HitChunk::FromPiece(job.OwnStart, span, w, w, {offsets.data(), n}, buffer.data());
        });
    });
}

void FirstScanPattern(const ScanContext& ctx, const ScanRequest& request, const std::vector<MemoryMapEntry>& regions,
                      HitStore& out)
{
    const uint32_t n = static_cast<uint32_t>(request.Pattern.size());
    out = HitStore(request.Type, n, 1);
    if (n == 0)
        return; // a text that is no pattern finds nothing
    const AobComparer needle = MakeNeedle(request.Pattern);
    // A bound that is zero or negative becomes address 0, since a plain cast would turn a negative
    // one into a huge address.
    const uint64_t lo = request.StartAddress > 0 ? static_cast<uint64_t>(request.StartAddress) : 0;
    const uint64_t hi = request.EndAddress > 0 ? static_cast<uint64_t>(request.EndAddress) : 0;
    // Each chunk is read n - 1 bytes further than it owns, so a match that starts on its last own
    // byte can still be seen whole. A 4-byte pattern needs 3 such bytes.
    const auto jobs = PlanJobs(regions, n - 1);
    std::vector<HitChunk> chunks(jobs.size());
    Collect(out, chunks, [&] {
        Run(ctx, jobs.size(), [&](size_t j) {
            thread_local std::vector<uint8_t> buffer;
            thread_local std::vector<uint32_t> offsets;
            thread_local std::vector<uint64_t> hits;
            const RegionChunk& job = jobs[j];
            const uint64_t firstStart = std::max(job.OwnStart, lo);
            // A match belongs to the chunk that owns its first byte, so one found in the overlap
            // is left to the next chunk and not reported twice. The end bound is inclusive here: a
            // match may start exactly at hi.
            const uint64_t lastStart = std::min(job.OwnEnd - 1, hi);
            // The chunk lies wholly outside the bounds. Its slot stays empty, and the job still
            // counts as done.
            if (firstStart > lastStart)
                return;
            offsets.clear();
            ReadReadableStretches(ctx.Read, job.OwnStart, job.ReadEnd, buffer,
                                  [&](uint64_t at, std::span<const uint8_t> s) {
                                      hits.clear();
                                      // The needle sees one stretch at a time, so a match cannot
                                      // run across unreadable memory. Its hits are absolute
                                      // addresses and are turned into chunk offsets below.
                                      needle.Find(s, at, firstStart, lastStart, hits);
                                      for (const uint64_t h : hits)
                                          offsets.push_back(static_cast<uint32_t>(h - job.OwnStart));
                                  });
            chunks[j] = HitChunk::FromPiece(job.OwnStart, static_cast<uint32_t>(job.OwnEnd - job.OwnStart), 1, n,
                                            offsets, buffer.data());
        });
    });
}

// The hits of one stored chunk read again: runs of close hits share one read; a hit whose bytes
// could not all be read is not handed on.
template <class F>
void ReadHits(const ScanContext& ctx, const HitChunk& chunk, const std::vector<uint32_t>& offsets, uint32_t size,
              F&& onHit)
{
    thread_local std::vector<uint8_t> buffer;
    thread_local std::vector<std::pair<uint32_t, uint32_t>> readable; // [from, to) within the run
    size_t i = 0;
    while (i < offsets.size()) {
        size_t j = i + 1;
        uint64_t runEnd = static_cast<uint64_t>(offsets[i]) + size;
        // Extends the run while the next hit starts less than DenseGap past the end of the run so
        // far. With 4-byte values and a hit at 0, the run ends at 4 and a hit at 8195 joins it,
        // while one at 8196 starts a new read.
        while (j < offsets.size() && offsets[j] < runEnd + DenseGap) {
            runEnd = std::max<uint64_t>(runEnd, static_cast<uint64_t>(offsets[j]) + size);
            ++j;
        }
        const uint64_t runStart = chunk.Base() + offsets[i];
        readable.clear();
        ReadReadableStretches(ctx.Read, runStart, chunk.Base() + runEnd, buffer,
                              [&](uint64_t at, std::span<const uint8_t> s) {
                                  const auto from = static_cast<uint32_t>(at - runStart);
                                  readable.emplace_back(from, from + static_cast<uint32_t>(s.size()));
                              });
        // Walks hits and readable ranges together, which needs both in ascending order. With size
        // 4 and ranges [0, 4096) and [8192, 12288), a hit at 4094 needs bytes up to 4098: the
        // first range is passed over, the second starts too late, and the hit is skipped. No later
        // hit can need a range already passed, so r never goes back.
        size_t r = 0;
        for (size_t k = i; k < j; ++k) {
            const uint32_t rel = offsets[k] - offsets[i];
            while (r < readable.size() && readable[r].second < rel + size)
                ++r;
            // k is the hit's index in offsets, so the callback can tell which hits were skipped.
            // The pointer holds only during the call, because the next run reads into the same
            // buffer.
            if (r < readable.size() && readable[r].first <= rel)
                onHit(k, buffer.data() + rel);
        }
        i = j;
    }
}

// A chunk whose every element is a hit (a scan for a common value) is read whole and compared
// in place, when all of it can be read. False when it is not such a chunk.
bool NextScanFullChunk(const ScanContext& ctx, const ScanRequest& request, const HitChunk& chunk, uint32_t w,
                       HitChunk& out)
{
    // A span of 4096 with 4-byte values qualifies only with 1024 hits. On each false return out is
    // untouched, and NextScanValues goes on hit by hit.
    if (chunk.Count() == 0 || chunk.Count() != chunk.Span() / w)
        return false;
    thread_local std::vector<uint8_t> buffer, before;
    thread_local std::vector<uint32_t> passed;
    const size_t length = static_cast<size_t>(chunk.Count()) * w;
    size_t got = 0;
    ReadReadableStretches(ctx.Read, chunk.Base(), chunk.Base() + length, buffer,
                          [&](uint64_t at, std::span<const uint8_t> s) {
                              // Only a stretch that begins at the chunk's base counts, so got
                              // equals length only when one stretch covers everything.
                              if (at == chunk.Base())
                                  got = s.size();
                          });
    if (got != length)
        return false; // holes: hit by hit
    const uint8_t* was = chunk.Values();
    if (chunk.IsUniform()) {
        // The one value repeated by doubling copies instead of a copy per hit.
        before.resize(length);
        std::memcpy(before.data(), was, w);
        // The filled part is copied behind itself, and the last copy is cut to fit. With w = 4 and
        // length = 24, the filled size goes 4, 8, 16, and then only 8 more bytes are copied.
        for (size_t have = w; have < length; have *= 2)
            std::memcpy(before.data() + have, before.data(), std::min(have, length - have));
        was = before.data();
    }
    passed.resize(chunk.Count());
    const size_t n = ScanComparers::NextScanRegion(ctx.Level, CompareTypeOf(request.Type), request.Rescan,
                                                   request.NoExponents, buffer.data(), was, length, request.First,
                                                   request.Second, passed.data());
    // The new chunk takes its values from buffer, so the next pass compares against what was read
    // now.
    out = HitChunk::FromPiece(chunk.Base(), chunk.Span(), w, w, {passed.data(), n}, buffer.data());
    return true;
}

// Compares the stored hits with memory read now. Stored values are read as w bytes each, so old
// must come from a scan with values of the same width. NextScanFullChunk is tried first; otherwise
// the readable hits are packed side by side, compared in one call and mapped back to their
// offsets.
void NextScanValues(const ScanContext& ctx, const ScanRequest& request, const HitStore& old, HitStore& out)
{
    const CompareType ct = CompareTypeOf(request.Type);
    const uint32_t w = static_cast<uint32_t>(ElementSize(ct));
    out = HitStore(request.Type, w, w);
    std::vector<HitChunk> chunks(old.ChunkCount());
    Collect(out, chunks, [&] {
        Run(ctx, old.ChunkCount(), [&](size_t c) {
            thread_local std::vector<uint32_t> offsets, readable, passed, kept;
            thread_local std::vector<uint8_t> now, before, keptValues;
            const HitChunk& chunk = old.Chunk(c);
            if (NextScanFullChunk(ctx, request, chunk, w, chunks[c]))
                return;
            offsets.clear();
            chunk.Offsets(offsets);
            readable.resize(offsets.size());
            now.resize(offsets.size() * w);
            // The values read now, packed, next to the kept values of the same hits, so that
            // the vector walk compares them all in one go.
            size_t r = 0;
            ReadHits(ctx, chunk, offsets, w, [&](size_t k, const uint8_t* value) {
                // Remembers which old hit each packed value belongs to, because unreadable hits
                // leave no gap in now.
                readable[r] = static_cast<uint32_t>(k);
                ValueBytes::Copy(now.data() + r * w, value, w);
                ++r;
            });
            const uint8_t* was = chunk.Values();
            // The stored values can be used directly only when there is one per hit and no hit was
            // skipped. Otherwise they are gathered in the order of now, or values of different
            // hits would be compared.
            if (chunk.IsUniform() || r != offsets.size()) {
                before.resize(r * w);
                for (size_t i = 0; i < r; ++i)
                    ValueBytes::Copy(before.data() + i * w, chunk.Value(readable[i]), w);
                was = before.data();
            }
            passed.resize(r);
            const size_t n = ScanComparers::NextScanRegion(ctx.Level, ct, request.Rescan, request.NoExponents,
                                                           now.data(), was, r * w, request.First,
                                                           request.Second, passed.data());
            kept.resize(n);
            keptValues.resize(n * w);
            for (size_t i = 0; i < n; ++i) {
                // passed holds byte offsets into the packed values, so three steps lead back. With
                // w = 4, offsets 0, 16, 64 and the middle hit unreadable, readable is 0, 2; a
                // passed offset of 4 gives packed index 1, old index 2 and offset 64.
                kept[i] = offsets[readable[passed[i] / w]];
                ValueBytes::Copy(keptValues.data() + i * w, now.data() + passed[i], w);
            }
            chunks[c] = HitChunk::FromValues(chunk.Base(), chunk.Span(), w, w, kept, keptValues.data());
        });
    });
}

// Where a chunk's first matches lie inside the previous chunk's last hit, that chunk kept them
// already. chunks are in address order.
void DropRepeatedMatches(std::vector<HitChunk>& chunks, uint32_t n)
{
    uint64_t last = 0;
    // Tells "no hit yet" apart from a last hit at address 0.
    bool any = false;
    std::vector<uint32_t> offsets, kept;
    std::vector<uint8_t> values;
    for (HitChunk& chunk : chunks) {
        if (chunk.Count() == 0)
            continue;
        offsets.clear();
        chunk.Offsets(offsets);
        // Offsets ascend, so the first one shows whether the chunk has any repeats at all.
        if (any && chunk.Base() + offsets.front() <= last) {
            kept.clear();
            values.clear();
            for (uint32_t i = 0; i < offsets.size(); ++i) {
                if (chunk.Base() + offsets[i] <= last)
                    continue;
                kept.push_back(offsets[i]);
                values.insert(values.end(), chunk.Value(i), chunk.Value(i) + n);
            }
            chunk = HitChunk::FromValues(chunk.Base(), chunk.Span(), 1, n, kept, values.data());
            // last stays as it was, so the next chunk is still checked against the hit that caused
            // the drops.
            if (kept.empty())
                continue;
            offsets.swap(kept);
        }
        last = chunk.Base() + offsets.back();
        any = true;
    }
}

// A byte-pattern hit survives while the pattern typed now matches inside its old extent; every
// such match is kept once. Old hits come in address order, so a match at or below the last one
// kept lies inside an earlier hit's extent and was kept with it: dropping those leaves each match
// once, in order, without gathering them all first.
void NextScanPattern(const ScanContext& ctx, const ScanRequest& request, const HitStore& old, HitStore& out)
{
    const uint32_t n = static_cast<uint32_t>(request.Pattern.size());
    out = HitStore(request.Type, n, 1);
    if (n == 0)
        return;
    const AobComparer needle = MakeNeedle(request.Pattern);
    // The extent searched is that of the old pattern, which may differ from n. An old 4-byte hit
    // gives a 2-byte pattern the possible starts 0, 1 and 2 within it.
    const uint32_t oldSize = old.ValueSize();
    std::vector<HitChunk> chunks(old.ChunkCount());
    Collect(out, chunks, [&] {
        Run(ctx, old.ChunkCount(), [&](size_t c) {
            thread_local std::vector<uint32_t> offsets, kept;
            thread_local std::vector<uint64_t> hits;
            // One copy while every match holds the same bytes (a run of one byte value); a
            // long pattern's copies are not kept past the job.
            std::vector<uint8_t> values;
            bool uniform = true;
            const HitChunk& chunk = old.Chunk(c);
            offsets.clear();
            kept.clear();
            chunk.Offsets(offsets);
            ReadHits(ctx, chunk, offsets, oldSize, [&](size_t k, const uint8_t* now) {
                const uint64_t at = chunk.Base() + offsets[k];
                hits.clear();
                needle.Find({now, oldSize}, at, at, at + oldSize - 1, hits);
                for (const uint64_t h : hits) {
                    const auto rel = static_cast<uint32_t>(h - chunk.Base());
                    // Old hits may overlap. With 4-byte old hits at 10 and 12 and a 2-byte pattern
                    // matching everywhere, the first keeps 10, 11 and 12; the second finds 12
                    // again, which is dropped, and adds 13 and 14.
                    if (!kept.empty() && rel <= kept.back())
                        continue;
                    const uint8_t* match = now + (h - at);
                    if (kept.empty()) {
                        values.assign(match, match + n);
                    } else if (uniform && !std::equal(match, match + n, values.begin())) {
                        // The first differing match ends the single copy: the shared bytes are
                        // written out once for each match kept so far, and the new match follows
                        // below. With three equal 2-byte matches before it, values grows from 2 to
                        // 6 and then 8 bytes.
                        std::vector<uint8_t> all;
                        all.reserve((kept.size() + 1) * n);
                        for (size_t i = 0; i < kept.size(); ++i)
                            all.insert(all.end(), values.begin(), values.begin() + n);
                        values.swap(all);
                        uniform = false;
                    }
                    if (!uniform)
                        values.insert(values.end(), match, match + n);
                    // Must come last, since the steps above take kept.size() as the number of
                    // earlier matches.
                    kept.push_back(rel);
                }
            });
            // Matches may reach past the old span by less than the old extent.
            const uint32_t span = kept.empty() ? chunk.Span() : std::max(chunk.Span(), kept.back() + 1);
            chunks[c] = uniform ? HitChunk::FromUniform(chunk.Base(), span, 1, n, kept, values.data())
                                : HitChunk::FromValues(chunk.Base(), span, 1, n, kept, values.data());
        });
        // Jobs finish in no fixed order and see only their own chunk, so repeats between chunks
        // can be removed only after Run returns.
        DropRepeatedMatches(chunks, n);
    });
}

} // namespace

namespace ScanPasses {

std::string UnexpectedValueType(ValueDataType type)
{
    // Indexed by the enum's number, so the order has to follow ValueDataType. A number outside the
    // table, negative ones included through the unsigned cast, gives "?".
    static const char* const names[] = {"ByteHex", "Byte",    "SByte",  "Int16Hex", "Int16",     "UInt16",
                                        "Int32Hex", "Int32",  "UInt32", "Int64Hex", "Int64",     "UInt64",
                                        "Float",   "Double",  "Bits",   "ByteArray", "String",   "UnicodeString",
                                        "Pointer"};
    const auto i = static_cast<size_t>(type);
    return std::string("Unexpected value type: ") + (i < std::size(names) ? names[i] : "?");
}

void FirstScan(const ScanContext& ctx, const ScanRequest& request, const std::vector<MemoryMapEntry>& regions,
               HitStore& out)
{
    if (IsPatternType(request.Type))
        FirstScanPattern(ctx, request, regions, out);
    else
        FirstScanValues(ctx, request, regions, out);
}

void TakeSnapshot(const ScanContext& ctx, const std::vector<MemoryMapEntry>& regions, ScanSnapshot& out)
{
    const auto jobs = PlanJobs(regions, 0);
    std::vector<std::vector<SnapshotPiece>> pieces(jobs.size());
    // Joins the per-job lists in job order. It also runs when a job failed, so the pieces read
    // before a cancel are kept.
    auto gather = [&] {
        for (auto& p : pieces)
            std::move(p.begin(), p.end(), std::back_inserter(out.Pieces));
    };
    out.Pieces.clear();
    try {
        Run(ctx, jobs.size(), [&](size_t j) {
            thread_local std::vector<uint8_t> buffer;
            const RegionChunk& job = jobs[j];
            ReadReadableStretches(ctx.Read, job.OwnStart, job.OwnEnd, buffer,
                                  [&](uint64_t at, std::span<const uint8_t> s) {
                                      SnapshotPiece p;
                                      p.Address = at;
                                      p.Length = static_cast<uint32_t>(s.size());
                                      // Compares the stretch with itself shifted by one byte: if
                                      // the first byte is zero and each byte equals the next, all
                                      // are zero. For 00 00 05, the bytes 00 00 are compared with
                                      // 00 05 and differ. A single byte compares zero bytes and
                                      // passes on s[0] alone.
                                      const bool zero =
                                          s[0] == 0 && std::memcmp(s.data(), s.data() + 1, s.size() - 1) == 0;
                                      // An all-zero stretch takes no room in the arena;
                                      // NextScanSnapshot reads a piece without bytes as zeros.
                                      // Allocate is called from several workers at once.
                                      if (!zero) {
                                          uint8_t* bytes = out.Arena.Allocate(s.size());
                                          std::memcpy(bytes, s.data(), s.size());
                                          p.Bytes = bytes;
                                      }
                                      pieces[j].push_back(p);
                                  });
        });
    } catch (...) {
        gather();
        throw;
    }
    gather();
}

void NextScanSnapshot(const ScanContext& ctx, const ScanRequest& request, const ScanSnapshot& snapshot, HitStore& out)
{
    const CompareType ct = CompareTypeOf(request.Type);
    const uint32_t w = static_cast<uint32_t>(ElementSize(ct));
    out = HitStore(request.Type, w, w);
    if (ct == CompareType::None)
        return;
    // Shared by all jobs and only read. One chunk's length is enough, because TakeSnapshot's
    // pieces come from chunks planned with ChunkSize.
    static const std::vector<uint8_t> zeros(ChunkSize);
    std::vector<HitChunk> chunks(snapshot.Pieces.size());
    Collect(out, chunks, [&] {
        Run(ctx, snapshot.Pieces.size(), [&](size_t i) {
            thread_local std::vector<uint8_t> buffer;
            thread_local std::vector<uint32_t> offsets;
            const SnapshotPiece& piece = snapshot.Pieces[i];
            offsets.resize(piece.Length / w + 1);
            size_t n = 0;
            ReadReadableStretches(ctx.Read, piece.Address, piece.Address + piece.Length, buffer,
                                  [&](uint64_t at, std::span<const uint8_t> s) {
                                      const auto rel = static_cast<uint32_t>(at - piece.Address);
                                      // The stored bytes are advanced to where the stretch begins
                                      // in the piece. The zeros need no shift, being the same
                                      // everywhere. Parts of the piece that can no longer be read
                                      // give no stretch and so no hits.
                                      const uint8_t* before = piece.Bytes ? piece.Bytes + rel : zeros.data();
                                      const size_t k = ScanComparers::NextScanRegion(
                                          ctx.Level, ct, request.Rescan, request.NoExponents, s.data(), before,
                                          s.size(), request.First, request.Second, offsets.data() + n);
                                      for (size_t x = n; rel != 0 && x < n + k; ++x)
                                          offsets[x] += rel;
                                      n += k;
                                  });
            chunks[i] = HitChunk::FromPiece(piece.Address, piece.Length, w, w, {offsets.data(), n}, buffer.data());
        });
    });
}

void NextScanHits(const ScanContext& ctx, const ScanRequest& request, const HitStore& old, HitStore& out)
{
    if (request.Type == ValueDataType::ByteArray)
        NextScanPattern(ctx, request, old, out);
    else
        NextScanValues(ctx, request, old, out);
}

} // namespace ScanPasses
