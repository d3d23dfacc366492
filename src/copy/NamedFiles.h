#pragma once

#include "CopySource.h"

#include <string>
#include <vector>

namespace vellicot {

// Files a run copies that no list shows: the new photos of every camera folder of
// a card, named by their paths below the folder the run copies from
// ("100CANON/IMG_0001.JPG"), all of them taken.
class NamedFiles : public CopySource {
public:
    // oneCopy: for each name, the copy it has when it lacks the other of two; none for all.
    explicit NamedFiles(std::vector<std::string> names, std::vector<std::optional<OneCopyOnly>> oneCopy = {})
        : names_(std::move(names)), oneCopy_(std::move(oneCopy))
    {
    }

    int itemCount() const override { return static_cast<int>(names_.size()); }
    std::string itemName(int index) const override { return names_.at(static_cast<size_t>(index)); }
    bool isSelected(int) const override { return false; }
    int selectedCount() const override { return 0; }
    bool copyAll() const override { return true; }
    int newCount() const override { return itemCount(); }
    std::optional<OneCopyOnly> oneCopyOnly(int index) const override
    {
        const auto at = static_cast<size_t>(index);
        return at < oneCopy_.size() ? oneCopy_[at] : std::nullopt;
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<OneCopyOnly>> oneCopy_;
};

}  // namespace vellicot
