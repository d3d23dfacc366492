/*
 * Keeps one entry per fact in a map and works out every text from it on request, so no built line
 * can go stale. At most one lead speaks, chosen by the order of `leads`, followed by the notes
 * that are set, in the order of `noteFacts`. The candidates for a narrow line come from `forms()`,
 * while the full texts take each fact's first form. While `running_` is set, the line and
 * `whole()` carry the run's text alone, but `hint()` still adds the notes.
 */
#include "StatusLine.h"
#include "Wording.h"

#include <algorithm>
#include <iterator>

namespace vellicot {
namespace {

using Fact = StatusLine::Fact;

constexpr Fact leads[] = {Fact::VolumeSilent, Fact::DestinationAway, Fact::Run, Fact::Erase, Fact::Eject, Fact::RecordTrouble, Fact::AwayCopies, Fact::ListCounts};
constexpr Fact noteFacts[] = {Fact::CardCopied, Fact::LeftBehind, Fact::OtherFolders, Fact::HiddenKinds};

std::string joined(const std::vector<const std::vector<std::string>*>& parts, const std::vector<size_t>& at)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = (*parts[i])[at[i]];
        if (!part.empty())
            text += (text.empty() ? "" : translate("StatusLine", "　")) + part;
    }
    return text;
}

// Each part at its longest, then shortened a step at a time, the last part first.
void addShortening(const std::vector<const std::vector<std::string>*>& parts, std::vector<std::string>& forms)
{
    // Without this return an empty list of parts would add one empty form, and `forms()` could no
    // longer answer with none.
    if (parts.empty())
        return;
    std::vector<size_t> at(parts.size(), 0);
    forms.push_back(joined(parts, at));
    for (size_t part = parts.size(); part-- > 0;) {
        while (at[part] + 1 < parts[part]->size()) {
            ++at[part];
            forms.push_back(joined(parts, at));
        }
    }
}

}  // namespace

void StatusLine::set(Fact fact, std::vector<std::string> forms, const std::string& about, std::string detail)
{
    // An entry is stored only with at least one form, which `front()` and the index 0 in
    // `addShortening()` rely on.
    if (forms.empty())
        facts_.erase(fact);
    else
        facts_[fact] = {std::move(forms), about, std::move(detail)};
}

void StatusLine::clear(Fact fact)
{
    facts_.erase(fact);
}

void StatusLine::showing(const std::string& folder)
{
    for (auto fact = facts_.begin(); fact != facts_.end();) {
        // The folders are compared as plain text, so another spelling of the same path drops the
        // fact.
        if (!fact->second.about.empty() && fact->second.about != folder)
            fact = facts_.erase(fact);
        else
            ++fact;
    }
}

std::optional<Fact> StatusLine::lead() const
{
    const auto found = std::find_if(std::begin(leads), std::end(leads), [this](Fact fact) { return has(fact); });
    return found == std::end(leads) ? std::nullopt : std::optional<Fact>(*found);
}

std::vector<std::string> StatusLine::forms() const
{
    if (running_)
        return has(Fact::Run) ? facts_.at(Fact::Run).forms : std::vector<std::string>();
    std::vector<const std::vector<std::string>*> notes;
    for (const Fact fact : noteFacts) {
        if (has(fact))
            notes.push_back(&facts_.at(fact).forms);
    }
    const std::optional<Fact> first = lead();
    std::vector<const std::vector<std::string>*> parts;
    if (first)
        parts.push_back(&facts_.at(*first).forms);
    parts.insert(parts.end(), notes.begin(), notes.end());
    std::vector<std::string> forms;
    addShortening(parts, forms);
    if (first == Fact::ListCounts && !notes.empty())
        addShortening(notes, forms);
    return forms;
}

std::string StatusLine::whole() const
{
    if (running_)
        return has(Fact::Run) ? facts_.at(Fact::Run).forms.front() : std::string();
    const std::optional<Fact> first = lead();
    const std::string text = first ? facts_.at(*first).forms.front() : std::string();
    const std::string said = notes();
    return text.empty() ? said : said.empty() ? text : text + "\n" + said;
}

std::string StatusLine::notes() const
{
    std::string text;
    for (const Fact fact : noteFacts) {
        if (has(fact))
            text += (text.empty() ? "" : "\n") + facts_.at(fact).forms.front();
    }
    return text;
}

std::string StatusLine::hint() const
{
    // `Run` is taken here even when it isn't set, so `has()` must come before `at()`, which would
    // throw.
    const std::optional<Fact> first = running_ ? std::optional<Fact>(Fact::Run) : lead();
    const std::string detail = first && has(*first) ? facts_.at(*first).detail : std::string();
    const std::string said = notes();
    return detail.empty() ? said : said.empty() ? detail : detail + "\n" + said;
}

}  // namespace vellicot
