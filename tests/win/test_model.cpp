// The cache against a plain model of what it promises: random sequences of
// writes, reads, deletions, clearing, closing down and initialising with 0 to
// 64 slots, over a small pool of pictures spelled many ways (letter case,
// either separator, relative and absolute, with other extensions), with the
// files changed on disk under cached entries, so that every read shows
// whether it was answered from the cache or from the file.  Compared at every
// step; seeded, and the seed is printed on any difference.
//
//   GLIM_MODEL_SEED=n GLIM_MODEL_STEPS=m test_model.exe   replays one run
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "host.h"
#include "records.h"

namespace {

std::string upperCased(std::string text) {
    for (char& character : text)
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    return text;
}

std::string fullPathOf(const std::string& path) {
    char full[1024];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length == 0 || length >= sizeof full ? std::string() : std::string(full, length);
}

// A file is one file whatever the spelling: the file system ignores case.
std::string fileKeyOf(const std::string& path) {
    std::string key = upperCased(fullPathOf(path));
    for (char& character : key)
        if (character == '/') character = '\\';
    return key;
}

// The entry a path belongs to: the path made absolute, without the
// extension of its final component; none when that exceeds 259 characters.
std::string entryOf(const std::string& path) {
    std::string full = fullPathOf(path);
    if (full.empty() || full.size() > 259) return std::string();
    for (char& character : full)
        if (character == '/') character = '\\';
    size_t finalStart = full.find_last_of('\\');
    finalStart = finalStart == std::string::npos ? (full.size() >= 2 && full[1] == ':' ? 2 : 0) : finalStart + 1;
    std::string final = full.substr(finalStart);
    if (final != "." && final != "..") {
        size_t dot = final.find_last_of('.');
        if (dot != std::string::npos) full.resize(finalStart + dot);
    }
    return upperCased(full);
}

struct ModelCache {
    bool store = false;
    uint32_t size = 0;  // the settings of the last initialisation
    std::vector<std::string> entryOfSlot;
    std::vector<THUMBNAIL> recordOfSlot;
    std::map<std::string, int> slotOf;
    uint32_t used = 0, head = 0;

    void initialize(uint32_t slots) {
        size = slots;
        store = slots != 0;
        entryOfSlot.assign(slots, std::string());
        recordOfSlot.assign(slots, THUMBNAIL{});
        slotOf.clear();
        used = head = 0;
    }
    void closeDown() {
        store = false;
        slotOf.clear();
    }
    int find(const std::string& entry) const {
        if (!store || entry.empty()) return -1;
        auto found = slotOf.find(entry);
        return found == slotOf.end() ? -1 : found->second;
    }
    void add(const std::string& entry, const THUMBNAIL& record) {
        if (!store || entry.empty()) return;
        int slot = find(entry);
        if (slot < 0) {
            slot = static_cast<int>(head);
            slotOf.erase(entryOfSlot[head]);
            entryOfSlot[head] = entry;
            slotOf[entry] = slot;
            if (used < size) ++used;
            head = (head + 1) % size;
        }
        recordOfSlot[slot] = record;
    }
    int remove(const std::string& entry) {
        int slot = find(entry);
        if (slot >= 0) {
            slotOf.erase(entry);
            entryOfSlot[slot].clear();
        }
        return slot;
    }
};

// A file as the model knows it: a valid record, or bytes that are none.
struct ModelFile {
    bool valid;
    THUMBNAIL record;
};

class ModelRun {
public:
    ModelRun(uint32_t seed) : random_(seed), seed_(seed) {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, cwd);
        cwd_ = cwd;
        std::string folder = cwd_.substr(cwd_.find_last_of('\\') + 1);
        // What an interrupted run left would be files the model knows nothing of.
        startedEmpty_ = removeTree("mdl") && CreateDirectoryA("mdl", nullptr) && CreateDirectoryA("mdl\\sub", nullptr);
        // Where the pictures lie, as the host might spell them.
        spellingsOfDir_ = {
            {"mdl\\", ".\\mdl\\", "MDL\\", "mdl/", (cwd_ + "\\mdl\\"), ("..\\" + folder + "\\mdl\\"), "mdl\\sub\\..\\"},
            {"mdl\\sub\\", "Mdl\\SUB\\", "mdl/sub/", (cwd_ + "\\mdl\\sub\\"), ".\\mdl\\.\\sub\\"},
            {"missing\\", "MISSING\\", ".\\missing\\"},
        };
    }
    ~ModelRun() {
        sharedLibrary()->GLIMCloseDown();
        for (const auto& file : files_) DeleteFileA(file.first.c_str());
        RemoveDirectoryA("mdl\\sub");
        RemoveDirectoryA("mdl");
    }

    // The pictures' folders exist and hold nothing yet.
    bool startedEmpty() const { return startedEmpty_; }

    // Runs the steps; false at the first difference, with the failure added.
    bool run(long steps) {
        for (step_ = 1; step_ <= steps; ++step_)
            if (!oneStep()) return false;
        return true;
    }

private:
    std::mt19937 random_;
    uint32_t seed_;
    long step_ = 0;
    std::string cwd_;
    std::vector<std::vector<std::string>> spellingsOfDir_;
    ModelCache cache_;
    std::map<std::string, ModelFile> files_;  // by file key
    uint32_t nextRecord_ = 1;
    bool startedEmpty_ = false;

public:
    // What the run went through, so that a quiet run shows it did something.
    long cacheAnswers = 0, fileAnswers = 0, failedReads = 0, deletionsFound = 0;

    int below(int bound) { return static_cast<int>(random_() % static_cast<uint32_t>(bound)); }

    std::string randomPath() {
        static const char* const kNames[] = {"SUN", "moon", "Star.tar", "PICTURES", "PICTURES2", "a",
                                             "Sky", "NIGHT", "day.old", "Z9"};
        static const char* const kExtensions[] = {".GLM", ".glm", ".BMP", ".jpeg", ""};
        const auto& dirs = spellingsOfDir_[below(static_cast<int>(spellingsOfDir_.size()))];
        std::string name = kNames[below(10)];
        if (below(3) == 0) name = upperCased(name);
        return dirs[below(static_cast<int>(dirs.size()))] + name + kExtensions[below(5)];
    }

    bool differs(const std::string& what) {
        ADD_FAILURE() << "model and library differ at step " << step_ << " (GLIM_MODEL_SEED=" << seed_
                      << " GLIM_MODEL_STEPS=" << step_ << "): " << what;
        return false;
    }

    bool oneStep() {
        int choice = below(1000);
        if (choice < 250) return write();
        if (choice < 650) return read();
        if (choice < 750) return deleteEntry();
        if (choice < 900) return changeFileOnDisk();
        if (choice < 930) return removeFileOnDisk();
        if (choice < 970) return spoilFileOnDisk();
        if (choice < 980) {
            sharedLibrary()->GLIMClearCache(static_cast<WORD>(random_()));
            cache_.closeDown();
            cache_.initialize(cache_.size);
            return true;
        }
        if (choice < 985) {
            if (sharedLibrary()->GLIMCloseDown() != 1) return differs("GLIMCloseDown did not return 1");
            cache_.closeDown();
            return true;
        }
        // Small stores are the interesting ones: they fill and wrap.
        uint32_t slots = below(3) == 0 ? static_cast<uint32_t>(below(65)) : static_cast<uint32_t>(1 + below(16));
        if (below(2)) sharedLibrary()->GLIMCloseDown();
        if (sharedLibrary()->GLIMInitialize(static_cast<WORD>(slots), 0, nullptr) != 1)
            return differs("GLIMInitialize(" + std::to_string(slots) + ") did not return 1");
        cache_.initialize(slots);
        return true;
    }

    bool write() {
        std::string path = randomPath();
        THUMBNAIL record = sampleRecord(nextRecord_++);
        THUMBNAIL handedOver = record;  // the library stamps what it is given
        int result = sharedLibrary()->GLIMWriteThumbnail(&handedOver, path.c_str());
        cache_.add(entryOf(path), record);
        bool creatable = path.find("issing") == std::string::npos && path.find("ISSING") == std::string::npos;
        if (creatable) files_[fileKeyOf(path)] = ModelFile{true, record};
        if (result != (creatable ? 1 : 0))
            return differs("GLIMWriteThumbnail(" + path + ") gave " + std::to_string(result));
        return true;
    }

    bool read() {
        std::string path = randomPath();
        std::string entry = entryOf(path);
        THUMBNAIL record;
        std::memset(&record, 0xEE, sizeof record);
        int result = sharedLibrary()->GLIMReadThumbnail(&record, path.c_str());

        int slot = cache_.find(entry);
        int expected = 0;
        THUMBNAIL expectedRecord{};
        const char* from = "the cache";
        if (slot >= 0) {
            expected = 1;
            ++cacheAnswers;
            expectedRecord = cache_.recordOfSlot[slot];
        } else {
            from = "the file";
            auto file = files_.find(fileKeyOf(path));
            if (file != files_.end() && file->second.valid) {
                expected = 1;
                ++fileAnswers;
                expectedRecord = file->second.record;
                cache_.add(entry, expectedRecord);
            }
        }
        if (expected == 0) ++failedReads;
        if (result != expected)
            return differs("GLIMReadThumbnail(" + path + ") gave " + std::to_string(result) + ", expected " +
                           std::to_string(expected) + " from " + from);
        if (result == 1 && std::memcmp(&record, &expectedRecord, sizeof record) != 0) {
            uint32_t got = 0, want = 0;
            std::memcpy(&got, record.keywords, 4);
            std::memcpy(&want, expectedRecord.keywords, 4);
            return differs("GLIMReadThumbnail(" + path + ") gave record " + std::to_string(got) + ", expected " +
                           std::to_string(want) + " from " + from);
        }
        return true;
    }

    bool deleteEntry() {
        std::string path = randomPath();
        int result = sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str());
        int expected = cache_.remove(entryOf(path));
        if (expected >= 0) ++deletionsFound;
        if (result != expected)
            return differs("GLIMDeleteCacheThumbnail(" + path + ") gave slot " + std::to_string(result) +
                           ", expected " + std::to_string(expected));
        return true;
    }

    // A file that the model knows, or any path of the pool.
    std::string pathOnDisk() {
        std::string path = randomPath();
        if (path.find("issing") != std::string::npos || path.find("ISSING") != std::string::npos) return "";
        return path;
    }

    bool putBytes(const std::string& path, const void* bytes, DWORD size) {
        writeFile(path, bytes, size);
        return !::testing::Test::HasFatalFailure() || differs("cannot write " + path + " on disk");
    }

    bool changeFileOnDisk() {
        std::string path = pathOnDisk();
        if (path.empty()) return true;
        THUMBNAIL record = sampleRecord(nextRecord_++);
        files_[fileKeyOf(path)] = ModelFile{true, record};
        return putBytes(path, &record, sizeof record);
    }

    bool spoilFileOnDisk() {
        std::string path = pathOnDisk();
        if (path.empty()) return true;
        THUMBNAIL record = sampleRecord(nextRecord_++);
        files_[fileKeyOf(path)] = ModelFile{false, record};
        // Too short to be a record, or a whole one without the identifier.
        if (below(2)) return putBytes(path, &record, 1000);
        record.id[0] = 'g';
        return putBytes(path, &record, sizeof record);
    }

    bool removeFileOnDisk() {
        std::string path = pathOnDisk();
        if (path.empty()) return true;
        DeleteFileA(path.c_str());
        files_.erase(fileKeyOf(path));
        return true;
    }
};

uint32_t fromEnvironment(const char* name, uint32_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 0)) : otherwise;
}

TEST(CacheModel, RandomOperationsAgreeWithTheModelAtEveryStep) {
    // A fixed seed keeps every run the same; GLIM_MODEL_SEED explores others.
    uint32_t seed = fromEnvironment("GLIM_MODEL_SEED", 20260101);
    long steps = static_cast<long>(fromEnvironment("GLIM_MODEL_STEPS", 100000));
    ModelRun run(seed);
    ASSERT_TRUE(run.startedEmpty()) << "the folder mdl could not be emptied and made again";
    if (!run.run(steps)) return;
    std::printf("model steps compared: %ld (seed %u): %ld reads from the cache, %ld from files, %ld failed; "
                "%ld entries deleted\n",
                steps, seed, run.cacheAnswers, run.fileAnswers, run.failedReads, run.deletionsFound);
    // Each kind of answer comes up in some percent of the steps; a run in
    // which one of them hardly ever came up compared little of it.
    const long often = steps / 200;
    EXPECT_GE(run.cacheAnswers, often) << "reads answered from the cache";
    EXPECT_GE(run.fileAnswers, often) << "reads answered from files";
    EXPECT_GE(run.deletionsFound, often) << "deletions that found an entry";
}

}  // namespace
