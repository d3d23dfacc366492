/*
 * Builds the text and buttons of the question about two different photos with one name, and the
 * name that lets both stay. otherPhotoQuestion takes that name ready-made as keptAs, so it has to
 * be chosen before the user is asked.
 */
#include "OtherPhotoQuestion.h"
#include "Wording.h"

#include <ctime>

namespace vellicot {
namespace {

std::string bytesText(std::int64_t size)
{
    std::string digits = std::to_string(size);
    // Works from the right, so an insertion never shifts the places still to come: 1234567 becomes
    // 1234,567 at 4, then 1,234,567 at 1.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return filled(translate("OtherPhotoQuestion", "%1 バイト"), {digits});
}

std::string localTimeText(std::int64_t ns)
{
    // The division drops the fraction, so two times that differ by less than a second can read the
    // same in the question.
    const std::time_t when = static_cast<std::time_t>(ns / 1000000000);
    tm local {};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
    return stamp;
}

std::string factsText(const FileFacts& facts)
{
    return filled(translate("OtherPhotoQuestion", "%1　%2"), {bytesText(facts.size), localTimeText(facts.modifiedNs)});
}

}  // namespace

std::string otherPhotoQuestion(const std::string& name, const FileFacts& there, const FileFacts& card,
                               const std::string& keptAs)
{
    return filled(translate("OtherPhotoQuestion", "コピー先に同じ名前の別の写真があります：%1\n"
                                                  "コピー先の写真：%2\n"
                                                  "カードの写真：%3\n"
                                                  "両方残すと、カードの写真を %4 としてコピーします。\n"
                                                  "上書きすると、コピー先の写真は消去されます。"),
                  {name, factsText(there), factsText(card), keptAs});
}

std::vector<DialogChoice> otherPhotoChoices()
{
    return {
        {translate("OtherPhotoQuestion", "両方残す(&K)"), opKeepBoth},
        {translate("OtherPhotoQuestion", "すべて両方残す(&L)"), opKeepBothForAll},
        {translate("OtherPhotoQuestion", "コピーしない(&N)"), opSkip},
        {translate("OtherPhotoQuestion", "上書きする(&R)"), opReplace},
        {translate("OtherPhotoQuestion", "中止(&A)"), opAbort},
    };
}

// A name without a later dot gets the suffix at its end: with n 2, .hidden becomes .hidden_2,
// while .hidden.JPG becomes .hidden_2.JPG.
std::string keptBothName(const std::string& name, int n)
{
    // The stem ends at the first dot after the first character: a leading dot
    // belongs to the name.
    const size_t dot = name.size() > 1 ? name.find('.', 1) : std::string::npos;
    const std::string suffix = "_" + std::to_string(n);
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace vellicot
