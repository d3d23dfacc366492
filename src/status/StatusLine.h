#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellicot {

// What the status line has to say, fact by fact, each about the folder it concerns:
// the line is made of the lead fact that matters most, then the notes on the card.
// It knows no widget: the window takes the first of its forms that fits the room.
class StatusLine {
public:
    // In the order of their weight: the first lead fact set leads the line, and
    // every note set follows it.
    enum class Fact {
        // Leads.
        VolumeSilent,     // a card, device or disk shown does not answer
        DestinationAway,  // the saved destination's disk is not connected
        Run,              // a run's folder while it goes, then its result
        Erase,            // an erase from the card going on, then its result
        Eject,            // the card being taken out, then whether it can be
        RecordTrouble,    // the record of copies cannot be used
        AwayCopies,       // copies of listed photos lie on a disk not connected
        ListCounts,       // how many listed files are new
        // Notes.
        CardCopied,    // every photo of the card has its copies
        LeftBehind,    // new photos of the folder a run did not copy
        OtherFolders,  // new photos in the card's other folders
        HiddenKinds,   // photos and videos the file type leaves out
    };

    // Sets a fact: the forms of its text, longest first, the folder it is about
    // (empty: about no folder, kept until cleared), and what only the hint says of
    // it (a list of names). No forms clears it. A note whose last form is empty
    // leaves the line before the lead shortens.
    void set(Fact fact, std::vector<std::string> forms, const std::string& about = {}, std::string detail = {});
    void clear(Fact fact);
    bool has(Fact fact) const { return facts_.count(fact) > 0; }
    // The folder the window shows now: the facts about another one go.
    void showing(const std::string& folder);
    // While a run goes, its own text alone.
    void setRunning(bool running) { running_ = running; }

    // The forms of the line, longest first: the notes shorten first, then the lead,
    // and only counts of the list make way for the notes; none when there is
    // nothing to say.
    std::vector<std::string> forms() const;
    // Everything it says, a fact a line in full, for a screen reader.
    std::string whole() const;
    // The notes in full, a line each.
    std::string notes() const;
    // The line's hint, since the line may shorten what it says: what only the hint
    // says of the lead, then the notes in full.
    std::string hint() const;

private:
    struct Said {
        std::vector<std::string> forms;
        std::string about;
        std::string detail;
    };
    // The lead fact set, none when no lead is.
    std::optional<Fact> lead() const;

    std::map<Fact, Said> facts_;
    bool running_ = false;
};

}  // namespace vellicot
