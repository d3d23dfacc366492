/*
 * Finds what a card holds beside the folder shown and words it for the user. lookAtCard goes from
 * the shown folder to the DCIM folder, from there to the camera folders, and looks up each
 * readable folder's names in the record. The text functions further down work from the CardNews it
 * fills, without another look at disk or record. The status line's texts come as lists from
 * longest to shortest, and an empty list means there is nothing to say. Copies and names that
 * belong together lie in parallel vectors, joined by index.
 */
#include "CardNews.h"

#include "AsciiText.h"
#include "DirectoryListing.h"
#include "EarlierCopies.h"
#include "GvfsDevices.h"
#include "InOutError.h"
#include "Paths.h"
#include "PhotoKinds.h"
#include "Volumes.h"
#include "Wording.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vellicot {
namespace {


// The DCIM folders whose camera folders are looked at, the shown folder's first: a
// device keeps one in each of its storages.
std::vector<std::string> dcimFoldersLookedAt(const VolumeId& volume, const std::string& shownDcim)
{
    std::vector<std::string> dcims{shownDcim};
    // Only a volume mounted through gvfs is searched for further storages; for any other the one
    // DCIM folder is enough and its root is not listed.
    if (volume.fileSystem != gvfsFileSystem)
        return dcims;
    for (const std::string& dcim : storageDcimFolders(volume.mountPoint)) {
        // The shown one can turn up among the storages' folders too; it stands first already, and
        // a second entry would count its files twice.
        if (dcim != shownDcim)
            dcims.push_back(dcim);
    }
    return dcims;
}

// The earlier copies of some names of a folder, taken from those looked up for all
// of its photos and videos, where each name is among them (the file type lists
// photos): none where one is not (the type lists other files too).
std::optional<EarlierCopies> earlierOfSome(const EarlierCopies& all, const std::vector<std::string>& allNames,
                                           const std::vector<std::string>& names)
{
    std::unordered_map<std::string_view, size_t> at;
    for (size_t i = 0; i < allNames.size(); ++i)
        at.emplace(allNames[i], i);
    EarlierCopies some;
    some.recordUsed = all.recordUsed;
    for (const std::string& name : names) {
        const auto found = at.find(name);
        // One name outside the looked-up list voids the whole result, since a partial one would no
        // longer match names index by index.
        if (found == at.end())
            return std::nullopt;
        some.copies.push_back(all.copies[found->second]);
        some.oneCopyOnly.push_back(all.oneCopyOnly[found->second]);
        some.hashed.push_back(all.hashed[found->second]);
    }
    return some;
}

std::string withCount(const FolderNews& folder)
{
    return filled(translate("CardNews", "%1 %2個"), {folder.name, std::to_string(folder.fresh)});
}

}  // namespace

bool isDcim(std::string_view name)
{
    // The length is checked because the prefix test alone would also take a longer name such as
    // DCIM2.
    return name.size() == 4 && startsWithFolded(name, 0, "DCIM");
}

std::string dcimFolderIn(const std::string& folder)
{
    const std::vector<std::string> subfolders = listSubfolders(folder);
    const auto dcim = std::find_if(subfolders.begin(), subfolders.end(), isDcim);
    return dcim == subfolders.end() ? std::string() : joinPath(folder, *dcim);
}

std::vector<std::string> storageDcimFolders(const std::string& folder)
{
    std::vector<std::string> dcims;
    for (const std::string& storage : listSubfolders(folder)) {
        std::string dcim = dcimFolderIn(joinPath(folder, storage));
        if (!dcim.empty())
            dcims.push_back(std::move(dcim));
    }
    return dcims;
}

std::string dcimFolderOf(const std::string& folder, const std::string& mountPoint)
{
    // Climbs from the folder itself: /media/card/DCIM/100CANON gives /media/card/DCIM on the
    // second turn. The mount point is still tested before the walk stops there, and the size check
    // ends it at "/" when the mount point is not met.
    for (std::string path = folder; path.size() > 1; path = parentFolder(path)) {
        const size_t slash = path.rfind('/');
        if (isDcim(std::string_view(path).substr(slash + 1)))
            return path;
        if (path == mountPoint)
            break;
    }
    std::string inside = dcimFolderIn(folder);
    if (inside.empty() && !mountPoint.empty() && isSameOrInside(mountPoint, folder))
        inside = dcimFolderIn(mountPoint);
    return inside;
}

std::vector<CameraFolder> cameraFoldersOf(const VolumeId& volume, const std::string& dcim)
{
    std::vector<CameraFolder> folders;
    for (const std::string& storageDcim : dcimFoldersLookedAt(volume, dcim)) {
        // With the mount point /mnt/cam, /mnt/cam/store_00020001/DCIM gives "store_00020001/"; the
        // 1 added skips the slash after the mount point. Folders of the shown DCIM keep their bare
        // names.
        const std::string storage = storageDcim == dcim
                                        ? std::string()
                                        : parentFolder(storageDcim).substr(volume.mountPoint.size() + 1) + "/";
        for (const std::string& name : listSubfolders(storageDcim))
            folders.push_back({storage + name, joinPath(storageDcim, name)});
    }
    return folders;
}

const FolderNews* CardNews::oldestWithNew() const
{
    // Relies on the order in which lookAtCard added the folders. The pointer leads into this
    // object's vector and holds only while that is unchanged.
    const auto found = std::find_if(folders.begin(), folders.end(), [](const FolderNews& f) { return f.fresh > 0; });
    return found == folders.end() ? nullptr : &*found;
}

int CardNews::freshElsewhere() const
{
    int fresh = 0;
    for (const FolderNews& folder : folders)
        fresh += folder.fresh;
    return fresh;
}

CardNews lookAtCard(CopyRecord& record, FileSystem& files, const VolumeId& volume, const std::string& shownFolder,
                    const std::string& mask, bool askRecord, const std::vector<RecordedCopy>& notRecorded,
                    const ChosenDestinations& chosen)
{
    CardNews news;
    // An unreadable shown folder leaves the hidden counts at zero and does not stop the look at
    // the rest of the card.
    try {
        const std::vector<std::string> names = listFiles(shownFolder, "*");
        news.hidden = hiddenPhotoCount(names, mask);
        news.hiddenJpegs = hiddenPhotoCount(names, mask, true);
    } catch (const InOutError&) {
    }
    if (!askRecord)
        return news;
    news.dcim = dcimFolderOf(shownFolder, volume.mountPoint);
    if (news.dcim.empty())
        return news;
    CardCopies whole;
    // One unreadable camera folder makes the card's total unknown, since photos in it could lack
    // copies; the news of the other folders still stands.
    bool wholeKnown = true;
    for (const CameraFolder& camera : cameraFoldersOf(volume, news.dcim)) {
        FolderNews folder{camera.name, camera.path};
        const PhotoFolder photos = photoFolderOf(volume, folder.path);
        const auto earlierCopies = [&](const std::vector<std::string>& names) {
            return findEarlierCopies(record, files, photos, names, notRecorded, MountRoots(), chosen);
        };
        std::vector<std::string> names;
        std::vector<std::string> everyKind;
        try {
            everyKind = listFiles(folder.path, photoAndVideoMask());
            // The shown folder needs only the list of every kind, for the card's total, as its own
            // new files are not told here.
            if (folder.path != shownFolder)
                names = listFiles(folder.path, mask);
        } catch (const InOutError&) {
            wholeKnown = false;
            continue;  // unreadable, or gone with the card: no count
        }
        const EarlierCopies ofEveryKind = earlierCopies(everyKind);
        // A record that cannot tell what was copied tells no folder as new.
        if (!ofEveryKind.recordUsed || record.startedAfresh()) {
            // Folders already gathered are dropped too, and wholeCard stays unset, so neither new
            // files nor a fully copied card is claimed.
            news.folders.clear();
            return news;
        }
        whole.photos += static_cast<int>(everyKind.size());
        // A copy whose hash is not recorded does not count: 10 files with 10 copies but 9 hashes
        // give 9, and allCopied stays false.
        for (size_t i = 0; i < everyKind.size(); ++i)
            whole.copied += ofEveryKind.copies[i] && ofEveryKind.hashed[i] ? 1 : 0;
        if (folder.path == shownFolder)
            continue;
        // Each file's copies are looked up once.
        const std::optional<EarlierCopies> ofTheKind = earlierOfSome(ofEveryKind, everyKind, names);
        // When the mask lists a file that is not in everyKind, the record is asked anew for just
        // these names.
        const EarlierCopies earlier = ofTheKind ? *ofTheKind : earlierCopies(names);
        folder.files = static_cast<int>(names.size());
        // With 12 files and a count of 9 earlier copies, 3 are fresh.
        folder.fresh = folder.files - earlier.count();
        for (size_t i = 0; i < names.size(); ++i) {
            if (earlier.copies[i])
                continue;
            folder.freshNames.push_back(names[i]);
            folder.freshOneCopy.push_back(earlier.oneCopyOnly[i]);
        }
        news.folders.push_back(std::move(folder));
    }
    if (wholeKnown)
        news.wholeCard = whole;
    return news;
}

std::vector<std::string> elsewhereTexts(const CardNews& news)
{
    std::vector<const FolderNews*> fresh;
    for (const FolderNews& folder : news.folders) {
        if (folder.fresh > 0)
            fresh.push_back(&folder);
    }
    if (fresh.empty())
        return {};
    const std::string opening = translate("CardNews", "ほかのフォルダにも新しい写真があります：");
    const std::string between = translate("CardNews", "、");
    std::vector<std::string> texts;
    // Three folders with new files give a text naming all three, one naming two and telling of 1
    // more, and one naming one and telling of 2 more; the two totals after the loop make five
    // texts.
    for (size_t shown = fresh.size(); shown > 0; --shown) {
        std::string text = opening;
        for (size_t i = 0; i < shown; ++i)
            text += (i ? between : "") + withCount(*fresh[i]);
        const int more = static_cast<int>(fresh.size() - shown);
        if (more > 0)
            text += translate("CardNews", " ほか%nフォルダ", nullptr, more);
        texts.push_back(std::move(text));
    }
    const int total = static_cast<int>(news.freshElsewhere());
    texts.push_back(translate("CardNews", "ほかのフォルダに新しい写真 %n個", nullptr, total));
    texts.push_back(translate("CardNews", "ほかに新しい写真 %n個", nullptr, total));
    return texts;
}

std::vector<std::string> hiddenTexts(const CardNews& news)
{
    if (news.hidden == 0 && news.hiddenJpegs == 0)
        return {};
    const int count = static_cast<int>(news.hidden + news.hiddenJpegs);
    // A .jpeg file is a JPEG: it is never told as one of the others.
    if (news.hiddenJpegs == 0)
        return {translate("CardNews", "JPEG以外の写真・動画が %n 個あります（種類「写真と動画」で表示）", nullptr, count),
                translate("CardNews", "JPEG以外の写真・動画が %n 個あります", nullptr, count),
                translate("CardNews", "JPEG以外 %n個", nullptr, count)};
    if (news.hidden == 0)
        return {translate("CardNews", "一覧にないJPEG（.jpeg など）が %n 個あります（種類「写真と動画」で表示）", nullptr, count),
                translate("CardNews", "一覧にないJPEG（.jpeg など）が %n 個あります", nullptr, count),
                translate("CardNews", ".jpeg %n個", nullptr, count)};
    return {translate("CardNews", "一覧にない写真・動画が %n 個あります（種類「写真と動画」で表示）", nullptr, count),
            translate("CardNews", "一覧にない写真・動画が %n 個あります", nullptr, count),
            translate("CardNews", "一覧外 %n個", nullptr, count)};
}

std::vector<std::string> cardCopiedTexts(const CardNews& news, bool backupOn)
{
    // allCopied is false for a card with no photos, so an empty card yields no text either.
    if (!news.wholeCard || !news.wholeCard->allCopied())
        return {};
    // Its last form says nothing: it makes way before the line's lead shortens.
    if (backupOn)
        return {translate("CardNews", "カードの写真はすべてコピー済みです（2台のディスクで確認）"),
                translate("CardNews", "カードの写真はすべてコピー済みです"), translate("CardNews", "すべてコピー済み"), ""};
    return {translate("CardNews", "カードの写真はすべてコピー済みです"), translate("CardNews", "すべてコピー済み"), ""};
}

std::string folderHint(const FolderNews& folder)
{
    // No fresh files can mean that all are copied or that the folder has none of the kind; the
    // file count tells the two apart.
    if (folder.fresh > 0)
        return translate("CardNews", "新しい写真 %n個", nullptr, folder.fresh);
    return folder.files > 0 ? translate("CardNews", "新しい写真はありません（すべてコピー済み）")
                            : translate("CardNews", "この種類のファイルはありません");
}

}  // namespace vellicot
