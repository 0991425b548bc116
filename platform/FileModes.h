#pragma once

#include <QString>

#include <sys/types.h>

// The installation's data (databases, credentials, mail, exported files) is
// readable by its owner alone, or by one named group when a site shares one
// installation between several local accounts.
namespace zz {

struct FileAccess
{
    gid_t group = gid_t(-1); // -1: the owner alone
    bool groupWrites = true; // shared: the group may write too

    bool shared() const { return group != gid_t(-1); }
    mode_t folderMode() const { return shared() ? (groupWrites ? 02770 : 02750) : 0700; }
    mode_t fileMode() const { return shared() ? (groupWrites ? 0660 : 0640) : 0600; }
    // The same group, reading only: the programs' own folder (aliases, settings, credentials)
    // names code that every clerk's program runs, so no one but its owner may change it.
    FileAccess readOnlyForGroup() const
    {
        FileAccess a = *this;
        a.groupWrites = false;
        return a;
    }

    // The group of that name; throws zz::Error when there is none.
    static FileAccess forGroup(const QString &name);
    // What a folder of an installation says: shared when it carries the set-group-id
    // bit, with its group.
    static FileAccess of(const QString &folder);
};

// Creates the folder and any missing folder above it, each with the access's
// mode and group whatever the umask; a folder already there is left as it is.
// Returns the folders it created, the outermost first. Throws zz::Error naming
// the folder that could not be created and why.
QStringList makeFolder(const QString &path, const FileAccess &access = FileAccess());

// Gives an existing file the access's mode and group; throws zz::Error.
void restrictFile(const QString &path, const FileAccess &access = FileAccess());

// The programs create every file and folder of an installation private: umask
// 077, or 007 where the data folder is shared with a group.
void applyInstallationUmask(const QString &root);

} // namespace zz
