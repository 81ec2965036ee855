/*
 * Diverts notices to the Notices object made last. Living objects form a stack linked by outer_,
 * with the shared innermost as its top, so they must be destroyed in the reverse order of their
 * making.
 */
#include "support/notices.h"

#include <algorithm>
#include <utility>

namespace support {
namespace {

Notices* innermost = nullptr;

}  // namespace

Notices::Notices(int level)
    : levelBefore_(kxGetNotifyLevel()), outer_(std::exchange(innermost, this)) {
    kxNotifyLevel(level);
    kxNotifyHandler(collect, this);
}

Notices::~Notices() {
    innermost = outer_;
    kxNotifyLevel(levelBefore_);
    // The handler gets its object as a bare pointer, so it must be pointed at the outer object, or
    // at none, before this one is gone.
    kxNotifyHandler(outer_ ? collect : nullptr, outer_);
}

std::vector<std::string> Notices::texts() const {
    std::vector<std::string> texts;
    for (const Notice& notice : notices_) texts.push_back(notice.text);
    return texts;
}

std::string Notices::text() const {
    std::string lines;
    for (const Notice& notice : notices_) lines += notice.text + '\n';
    return lines;
}

int Notices::count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(
        notices_.begin(), notices_.end(),
        [&](const Notice& notice) { return notice.text.find(fragment) != std::string::npos; }));
}

void Notices::collect(int level, int notifyClass, const char* text, void* self) {
    static_cast<Notices*>(self)->notices_.push_back({level, notifyClass, text});
}

}  // namespace support
