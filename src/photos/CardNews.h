#pragma once

#include "CopyRecord.h"
#include "EarlierCopies.h"

#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

class FileSystem;
struct VolumeId;

// Whether a folder's name is DCIM's, in any letter case.
bool isDcim(std::string_view name);

// The DCIM folder among a folder's sub-folders, or empty; FAT cards show it in
// whatever case the mount options make of it.
std::string dcimFolderIn(const std::string& folder);

// The DCIM folders of a folder's sub-folders, in their name order: a camera's or
// phone's, one in each of its storages.
std::vector<std::string> storageDcimFolders(const std::string& folder);

// The card's DCIM folder for a folder of it: the DCIM folder it lies in, else the
// one it holds, else the one at the volume's root; empty when there is none.
std::string dcimFolderOf(const std::string& folder, const std::string& mountPoint);

// A camera folder: its name (on a device, with its storage's in front:
// "store_00020001/100CANON"), and its path.
struct CameraFolder {
    std::string name;
    std::string path;
};

// The camera folders of a card's DCIM folder and, on a camera or phone, of the DCIM
// folders of its other storages, in their name order, the DCIM folder's first.
std::vector<CameraFolder> cameraFoldersOf(const VolumeId& volume, const std::string& dcim);

// One camera folder under DCIM, as the record knows its files.
struct FolderNews {
    std::string name;
    std::string path;
    int files = 0;  // files of the chosen kind
    int fresh = 0;  // of them, those the record does not know
    std::vector<std::string> freshNames = {};  // and their names, in the list's order
    // For each of them, the copy it has when it lacks the other of two.
    std::vector<std::optional<OneCopyOnly>> freshOneCopy = {};
};

// How many photos of the whole card (its camera folders, every kind) have their copies.
struct CardCopies {
    int photos = 0;  // the photo and video files of every kind, and the files that go with them
    // Of them, those with a copy on each chosen disk that is still there, its bytes'
    // hash recorded: what an erase can prove.
    int copied = 0;

    bool allCopied() const { return photos > 0 && copied == photos; }
};

// What a card holds beside the folder shown.
struct CardNews {
    // Photo and video files of the shown folder that the chosen kind leaves out:
    // of other kinds than JPEG, and JPEGs under another extension (.jpeg).
    int hidden = 0;
    int hiddenJpegs = 0;
    // The card's DCIM folder, and its camera folders but the shown one, in name
    // order; a folder that could not be read is left out. None when the record
    // was not asked, or could not be used.
    std::string dcim;
    std::vector<FolderNews> folders;
    // How many files of every camera folder, the shown one among them, have their
    // copies. None when the record was not asked, could not be used, or a camera
    // folder could not be read.
    std::optional<CardCopies> wholeCard;

    // The oldest camera folder that holds new files (cameras number them upward).
    const FolderNews* oldestWithNew() const;
    int freshElsewhere() const;
};

// Looks at the shown folder's files of every kind and, when the record is asked,
// at the card's other camera folders for files of the mask it does not know, and at
// every camera folder for the copies of its files of every kind; on a
// camera or phone, at those of its other storages' DCIM folders too, each named
// with its storage ("store_00020001/100CANON").
// Reads nothing but names and, for files the record holds, their status. Copies
// the record could not take count as if it held them. A record that cannot be used,
// or was started anew for a damaged one, tells no folder as new.
CardNews lookAtCard(CopyRecord& record, FileSystem& files, const VolumeId& volume, const std::string& shownFolder,
                    const std::string& mask, bool askRecord, const std::vector<RecordedCopy>& notRecorded = {},
                    const ChosenDestinations& chosen = {});

// How the status line says that other folders hold new files, longest first:
// each folder with its count, then fewer folders, then the total alone. None when
// no other folder does.
std::vector<std::string> elsewhereTexts(const CardNews& news);

// How it says that the chosen kind hides photos or videos, longest first.
std::vector<std::string> hiddenTexts(const CardNews& news);

// How the status line says that every photo of the card has its copies, longest
// first (the last empty: it gives way to the lead): on both disks when backups are
// on. None when some have not, or it is not known.
std::vector<std::string> cardCopiedTexts(const CardNews& news, bool backupOn);

// The hint over a camera folder in the folder tree.
std::string folderHint(const FolderNews& folder);

}  // namespace vellicot
