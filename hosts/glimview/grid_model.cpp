#include "grid_model.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "names.h"
#include "paths.h"
#include "rules.h"

namespace glimview {

bool commentsNamePicture(const char* comments, std::size_t size, const std::string& name) {
    if (size == 0) return false;
    const std::string text(comments, strnlen(comments, size));
    int width = 0, height = 0;
    if (imaging::dimensionsInComments(comments, size, width, height)) {
        std::string written = imaging::thumbnailComments(name, width, height);
        return written.compare(0, text.size(), text) == 0 && (text.size() == written.size() || text.size() >= size - 4);
    }
    // A name so long that the size was cut off: the field full of its start
    // (short of the bytes of a UTF-8 character cut whole).
    const std::string lead = name + ", ";
    return !name.empty() && text.size() + 4 >= size && lead.compare(0, text.size(), text) == 0;
}

bool mayBeEntry(const std::string& changed) {
    return !changed.empty() && changed.find_first_of("\\/") == std::string::npos && !imaging::isThumbnailName(changed);
}

namespace {

bool isBelow(const std::string& folder, const std::string& above) {
    const std::string prefix = above.empty() || above.back() == '\\' ? above : above + "\\";
    return folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string deletedFolderToReport(const std::string& reportedBefore, const std::string& left, bool leftWasListed,
                                  bool leftIsGone, const std::string& shown) {
    if (!leftIsGone) return std::string();
    if (!reportedBefore.empty() && isBelow(reportedBefore, shown)) return reportedBefore;
    return leftWasListed && isBelow(left, shown) ? left : std::string();
}

GridModel::GridModel(CompareNames compareNames) : compareNames_(std::move(compareNames)) {
    setOrder(nullptr);
}

void GridModel::setOrder(Order order) {
    if (!order) {
        const CompareNames& compare = compareNames_;
        order = [compare](const Entry& a, const Entry& b) {
            if (a.isFolder != b.isFolder) return a.isFolder;
            return compare(a.name, b.name) < 0;
        };
    }
    order_ = std::move(order);
    const std::string keep = selectedName();
    std::stable_sort(entries_.begin(), entries_.end(), order_);
    if (!keep.empty()) selected_ = find(keep);
}

void GridModel::load(const std::string& folder, Listing listing, const std::string& select) {
    folder_ = folder;
    readable_ = listing.readable;
    ++generation_;
    entries_ = std::move(listing.entries);
    std::stable_sort(entries_.begin(), entries_.end(), order_);
    made_ = failed_ = 0;
    problem_ = readable_ ? std::string() : folder + ": " + listing.problem;
    selected_ = -1;
    if (!entries_.empty()) {
        const int named = select.empty() ? -1 : find(select);
        selected_ = named >= 0 ? named : 0;
    }
    anyFollowers_ = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.pairedWith.empty(); });
    if (!anyFollowers_) return;
    std::map<std::string, std::size_t> pictures;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].isFolder) pictures.emplace(entries_[i].name, i);
    for (Entry& e : entries_) {
        if (e.pairedWith.empty()) continue;
        const auto lead = pictures.find(e.pairedWith);
        follow(e, lead == pictures.end() ? nullptr : &entries_[lead->second]);
    }
}

// A paired entry shows its JPEG's thumbnail while the JPEG has or makes one;
// when it gives none (it failed, is encrypted or went), the raw file is made
// from its own picture, kept in memory: the shared file stays the JPEG's.
void GridModel::follow(Entry& follower, const Entry* lead) {
    if (lead && (lead->state == ThumbnailState::Pending || lead->state == ThumbnailState::OnFile)) {
        follower.state = lead->state;
        follower.width = lead->width;
        follower.height = lead->height;
        follower.inMemory = lead->inMemory;
        return;
    }
    follower.pairedWith.clear();
    follower.state = ThumbnailState::Pending;
    follower.inMemory.reset();
}

std::vector<int> GridModel::updateFollowers(const std::string& leadName, const Entry* lead) {
    std::vector<int> followers;
    if (!anyFollowers_) return followers;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.pairedWith.empty() || e.pairedWith != leadName) continue;
        follow(e, lead);
        followers.push_back(static_cast<int>(i));
    }
    return followers;
}

int GridModel::find(const std::string& name) const {
    // On a file system that keeps case, IMG.jpg and img.jpg are both
    // listed: the entry of the very name is the one meant.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (compareNames_(entries_[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

void GridModel::select(int index) {
    if (entries_.empty() || index < 0) {
        selected_ = -1;
        return;
    }
    selected_ = std::min(index, count() - 1);
}

std::vector<MakeJob> GridModel::jobs(GridLayout::Span visible) const {
    std::vector<int> waiting;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].state == ThumbnailState::Pending && entries_[i].pairedWith.empty())
            waiting.push_back(static_cast<int>(i));
    std::vector<MakeJob> jobs;
    jobs.reserve(waiting.size());
    for (int index : makingOrder(waiting, visible)) {
        const Entry& e = entry(index);
        jobs.push_back({generation_, index, e.name, hosts::joinPath(folder_, e.name), e.stamp()});
    }
    return jobs;
}

int GridModel::pending() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const Entry& e) {
                                              return e.state == ThumbnailState::Pending && e.pairedWith.empty();
                                          }));
}

// The entries move under the jobs (changes, sorting): the index is tried
// first, the name decides.
int GridModel::resultIndex(const MakeJob& job) const {
    if (job.index >= 0 && job.index < count() && entry(job.index).name == job.name) return job.index;
    return find(job.name);
}

GridModel::Outcome GridModel::take(const JobResult& result) {
    const MakeJob& job = result.job;
    if (job.generation != generation_) return {Taken::Dropped, -1, {}};
    const int index = resultIndex(job);
    if (index < 0) {
        // Gone from the listing while it was decoded: what became of it is still said.
        if (!result.ok) problem_ = job.name + ": " + result.reason;
        return {Taken::Gone, -1, {}};
    }
    Entry& e = entry(index);
    // Paired with its JPEG since the job was made: the JPEG makes the thumbnail.
    if (e.state != ThumbnailState::Pending || !e.pairedWith.empty()) return {Taken::Dropped, -1, {}};
    // Changed since the job was made: a job with the new stamp is due, or
    // already in a worker's hands.
    if (e.stamp() != job.stamp) return {Taken::Dropped, -1, {}};
    if (result.after && *result.after != job.stamp) {
        // Changed while it was decoded, and not yet heard of: what was
        // decoded may be the old picture, the new one or a mix.
        e.size = result.after->size;
        e.written = result.after->written;
        return {Taken::Remade, index, {}};
    }
    if (!result.ok) {
        ++failed_;
        e.state = ThumbnailState::Undecodable;
        e.problem = result.reason;
        return {Taken::Failed, index, updateFollowers(e.name, &e)};
    }
    ++made_;
    e.state = ThumbnailState::OnFile;
    e.width = result.width;
    e.height = result.height;
    return {Taken::Made, index, updateFollowers(e.name, &e)};
}

void GridModel::keep(int index, std::shared_ptr<KeptRecord> record) {
    Entry& e = entry(index);
    e.inMemory = std::move(record);
    updateFollowers(e.name, &e);
}

void GridModel::lose(int index) {
    Entry& e = entry(index);
    e.state = ThumbnailState::Pending;
    if (e.pairedWith.empty()) return;
    const int lead = find(e.pairedWith);
    if (lead >= 0 && entry(lead).state == ThumbnailState::OnFile && !entry(lead).inMemory)
        entry(lead).state = ThumbnailState::Pending;
}

std::string GridModel::selectionProblem() const {
    if (selected_ < 0) return std::string();
    const Entry& e = entry(selected_);
    return e.state == ThumbnailState::Undecodable ? e.name + ": " + e.problem : std::string();
}

int GridModel::insertionPoint(const Entry& added) const {
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), added, order_);
    return static_cast<int>(at - entries_.begin());
}

// An entry changed in what the order may go by (its date, its size) moves
// to its place; the selection stays on the entry it was on.
void GridModel::reposition(int index) {
    const bool wasSelected = selected_ == index;
    Entry moved = std::move(entry(index));
    entries_.erase(entries_.begin() + index);
    if (selected_ > index) --selected_;
    const int at = insertionPoint(moved);
    entries_.insert(entries_.begin() + at, std::move(moved));
    if (wasSelected)
        selected_ = at;
    else if (selected_ >= at)
        ++selected_;
}

GridModel::Changed GridModel::apply(const std::string& name, const std::optional<Entry>& now) {
    Changed changed;
    const int index = find(name);
    if (index < 0) {
        if (!now) return changed;
        const int at = insertionPoint(*now);
        entries_.insert(entries_.begin() + at, *now);
        if (selected_ >= at) ++selected_;
        if (selected_ < 0) selected_ = 0;
        Entry& added = entry(at);
        if (!added.pairedWith.empty()) {
            anyFollowers_ = true;
            const int lead = find(added.pairedWith);
            follow(added, lead >= 0 ? &entry(lead) : nullptr);
        }
        changed.change = Change::Added;
        return changed;
    }
    Entry& was = entry(index);
    if (!now) {
        changed.was = std::move(was);
        entries_.erase(entries_.begin() + index);
        if (selected_ > index || selected_ >= count()) --selected_;
        updateFollowers(changed.was.name, nullptr);
        changed.change = Change::Removed;
        return changed;
    }
    if (was.isFolder ||
        (was.stamp() == now->stamp() && was.encrypted == now->encrypted && was.pairedWith == now->pairedWith))
        return changed;
    changed.was = was;
    Entry replaced = *now;
    // Made again whatever the dates say: the picture is not what its thumbnail shows.
    if (replaced.state == ThumbnailState::OnFile) replaced.state = ThumbnailState::Pending;
    replaced.memoryOnly = replaced.memoryOnly || was.memoryOnly;
    was = std::move(replaced);
    if (!was.pairedWith.empty()) {
        anyFollowers_ = true;
        const int lead = find(was.pairedWith);
        follow(was, lead >= 0 ? &entry(lead) : nullptr);
    }
    updateFollowers(was.name, &was);
    changed.change = Change::Changed;
    reposition(index);
    return changed;
}

}  // namespace glimview
