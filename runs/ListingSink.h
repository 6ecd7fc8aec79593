// Where a run shows its listing and looks for Esc: the screen of the
// interactive program, or a plain-text stream for scripted runs. The runs
// compute and write their files the same way through either.
#pragma once

#include <ostream>
#include <string_view>

class ListingSink {
public:
    virtual ~ListingSink() = default;

    // The run starts listing; panelLine is the line of its upper panel.
    virtual void begin(const char* panelLine) = 0;
    // Listing text in code page 437; "\n" moves one line down in the same
    // column, "\r" back to the first column.
    virtual void write(std::string_view text) = 0;
    // A message of the theory loader, at the cursor where the screen shows
    // one; it is not part of the listing.
    virtual void notice(std::string_view text) = 0;
    // Polled once between rows: true when the user asks to abort.
    virtual bool abortRequested() = 0;
    // The last row is listed: what shows the listing shows it whole now,
    // while the run writes its file.
    virtual void listed() {}
    // Once the last row is listed, before the file takes its name: false when
    // the listing could not be delivered whole, which stops the run as Esc
    // does. A listing that is not kept anywhere is always delivered.
    virtual bool delivered() { return true; }
    // False when nothing written will be seen: the run may then leave its
    // rows unformatted and write none of them.
    virtual bool showsText() const { return true; }
};

// The text window of the two-panel run screen; Esc aborts, any other key
// (an extended key whole) is dropped.
class ScreenListing final : public ListingSink {
public:
    void begin(const char* panelLine) override;
    void write(std::string_view text) override;
    void notice(std::string_view text) override { write(text); }
    bool abortRequested() override;
    void listed() override;
};

// UTF-8 text (the degree sign as °) to a stream, one listing line a line;
// the loader's notices are left out (a scripted run reports its failure
// itself). Never aborts.
class PlainTextListing final : public ListingSink {
public:
    explicit PlainTextListing(std::ostream& listing) : listing_(listing) {}
    void begin(const char* panelLine) override;
    void write(std::string_view text) override;
    void notice(std::string_view) override {}
    bool abortRequested() override { return false; }

private:
    std::ostream& listing_;
};
