#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kx/notify.h"

namespace support {

struct Notice {
    int level;
    int notifyClass;
    std::string text;
};

/// Collects the notices up to a level, in place of printing them, for as long as it lives.
class Notices {
public:
    explicit Notices(int level = KxNotifyNotice);
    ~Notices();
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    const std::vector<Notice>& all() const { return notices_; }
    std::vector<std::string> texts() const;
    /// Every text on a line of its own.
    std::string text() const;

    /// How many notices have `fragment` in their text.
    int count(std::string_view fragment) const;
    bool contains(std::string_view fragment) const { return count(fragment) > 0; }

    void clear() { notices_.clear(); }

private:
    static void collect(int level, int notifyClass, const char* text, void* self);

    std::vector<Notice> notices_;
    int levelBefore_;
    Notices* outer_;
};

}  // namespace support
