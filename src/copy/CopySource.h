#pragma once

#include "EarlierCopies.h"

#include <optional>
#include <string>

namespace vellicot {

// The list a copy run takes its files from: read afresh at every item, since the
// user may change it while the run lets events through.
class CopySource {
public:
    virtual ~CopySource() = default;

    virtual int itemCount() const = 0;
    // A plain file name, without a folder.
    virtual std::string itemName(int index) const = 0;
    virtual bool isSelected(int index) const = 0;
    virtual int selectedCount() const = 0;
    // Whether every listed file is copied, selected or not.
    virtual bool copyAll() const = 0;
    // How many listed files were not copied before (all of them when that is not known).
    virtual int newCount() const = 0;
    // With backups on, the copy a listed file has when it lacks the other: the run
    // makes only the missing one, into the folder of the same name.
    virtual std::optional<OneCopyOnly> oneCopyOnly(int) const { return std::nullopt; }
};

}  // namespace vellicot
