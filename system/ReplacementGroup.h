// The files of one run that take their names together.
//
// Each file is written as a replacement of its own (FileIO.h): unnamed until
// it is named, the old file in its place meanwhile. A folder that receives
// many new files (one for each body of a catalogue, say) has them written
// into a hidden folder of its own, inside the folder when it exists and
// beside it when it is to be made. Only when every member is complete are
// they named, one after another in the order they were added: the files,
// and for a folder either the whole hidden folder renamed into place in one
// step (a folder that is new) or its files one by one (a folder that is
// there). A failure before that leaves every old file as it was and no new
// name anywhere; a failure while naming stops there, and the commit says
// exactly which names were given and which were not. A termination signal
// that comes while the names are given waits until the last is given
// (Termination.h); one that comes before removes every new file.
//
// What no program can answer, a SIGKILL or a power cut, can leave the hidden
// folder behind (".NAME.XXXXXX" beside a new folder, ".velorbis-XXXXXX"
// inside one that was there), and, in the instant between the two steps of
// naming a file that replaces another, its hidden name (FileIO.h).
//
// Typical use: add every target first, so that a name that may not be
// written stops the run before anything is computed; write; commit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FileHandle;

// What a commit did with one member.
struct MemberCommit {
    std::string name;   // as added
    bool folder = false;
    long files = 0;     // the new files: a folder's, or 1 for a file
    long named = 0;     // how many of them have their names
    bool complete() const { return named == files; }
};

struct GroupCommit {
    bool complete = false;               // every member named
    std::vector<MemberCommit> members;   // in the order added
    std::string failedName;              // the name that could not be given or written; empty when complete
    int error = 0;                       // the system's error number of that failure
};

// A folder member: the files the run puts into it.
class StagedFolder {
public:
    StagedFolder(std::string name, std::string target, std::string staging, bool existed);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // A new file of the folder named fileName (no folder part). Null when
    // this run has given that name already (taken), when the folder's entry
    // of that name is not a regular file this process may replace (refusal
    // says why, in words that follow "could not be written"), or when the
    // file cannot be made (error). A file that replaces one keeps its
    // permissions and owner as FileIO.h's replacements do; an entry that is
    // a symbolic link is written through, as they do too.
    FileHandle* create(const std::string& fileName, bool& taken, std::string& refusal, int& error);
    // Closes a file made by create once it is written; false when the close
    // fails (error says why). Releases the handle.
    bool finish(FileHandle* file, int& error);

    const std::string& name() const { return name_; }
    long files() const { return files_; }

private:
    friend class ReplacementGroup;
    // Names the files; false on the first that cannot be named.
    bool place(MemberCommit& commit, std::string& failedName, int& error);
    void discard();

    std::string name_;     // as given
    std::string target_;   // host path of the folder, links followed
    std::string staging_;  // host path of the hidden folder
    bool existed_;
    long files_ = 0;
    FileHandle* open_ = nullptr;
    // Entries of the folder that are links: where their files go.
    std::map<std::string, std::string> throughLinks_;
};

class ReplacementGroup {
public:
    ReplacementGroup() = default;
    // Whatever is not committed is discarded.
    ~ReplacementGroup();
    ReplacementGroup(const ReplacementGroup&) = delete;
    ReplacementGroup& operator=(const ReplacementGroup&) = delete;

    // A file that is to replace name (which need not exist), opened as
    // openReplacement opens it; null when the name is refused
    // (replacementRefusal says why) or the file cannot be made (ioErrorFlag
    // and lastDeviceError tell). The group keeps the handle: write and seek
    // through it, never close or commit it.
    FileHandle* addFile(const std::string& name);

    // A folder that is to receive new files, made if missing (its parent
    // must exist). Null when name leads to something that is not a folder,
    // or when the hidden folder cannot be made: refusal says why.
    StagedFolder* addFolder(const std::string& name, std::string& refusal);

    // Names every member as described above.
    GroupCommit commit();

    // Removes every new file; every name stays as it was.
    void discard();

private:
    struct Member {
        std::string name;
        FileHandle* file = nullptr;
        std::unique_ptr<StagedFolder> folder;
    };
    std::vector<Member> members_;
};
