#pragma once
// Where the game finds its files, and whose rights it uses for them.
//
// A game a player starts himself (from `make play`, or an install of his
// own) keeps every file in its working folder, as it always did.
//
// A game installed for a game group runs set-group-ID to that group, and
// its players are not in the group. It then trusts nothing the player
// controls for its folders: it finds its game folder through its own
// binary, checks that the folder and its "Saves" folder are as the install
// left them, and works inside "Saves", where the files the players share
// live: the saves, the hall of fame and the lock files, all under their
// usual names. The files the game only reads (the data files, the key
// bindings) and the folders players read (Mortems/, Data/) stay in the game
// folder, reached through the descriptor of the folder it checked
// (gameFolderDescriptor): a folder moved or put in its place while the game
// runs changes nothing it reads.

#include <sys/types.h>

#include <string>

// The folder of the game folder that holds the shared files when the game
// runs for a game group.
constexpr const char* SharedFilesFolderName = "Saves";

// Settles the folders before any file is touched: the first thing the
// program does. Also makes sure standard input, output and error are open,
// so that no file the game opens later takes their numbers. An empty text
// when the game may go on; otherwise the refusal to print before it ends.
std::string settleGameFolder();

// Whether this game runs set-group-ID for a game group.
bool runsForGameGroup();

// A descriptor of the game folder, the one every open of its own files and
// folders (the data files, Keybindings.txt, sokeille.txt, Mortems, Data)
// starts from: AT_FDCWD when the game works in its working folder.
int gameFolderDescriptor();

// How a line on the screen names one of the files the players share (a
// save, its .tmp, a lock file, scores.shd and the rest of the hall of fame):
// from the game folder, "Saves/Hal.shd.tmp", where the game runs for a game
// group, so that an operator finds it; the name itself otherwise.
std::string sharedFileShownPath(const std::string& name);

// Why the game folder (open at folderFd, named folder) does not serve a
// game running for the group: it must be owned by the binary's owner and
// writable by nobody else, and its Saves folder must be a real folder of
// the same owner and of the group, closed to everyone else, with no ACL
// that could open it or the files made in it to others. Empty when it
// serves; then, when savesFd is given, it gets the descriptor of Saves the
// check opened, for the caller to close.
std::string gameGroupFolderRefusal(int folderFd, const std::string& folder, uid_t owner, gid_t group,
                                   int* savesFd = nullptr);

// Whether the open file or folder carries the extended attribute (an ACL,
// say): 1 when it does, 0 when it does not (or its file system keeps no
// ACLs), -1 with errno when that cannot be told.
int hasExtendedAttribute(int fd, const char* name);

// For as long as one of these lives, files are opened and made with the
// player's own rights, not the game group's: for the files a player keeps
// for himself (his Data/NAME/ folder). Does nothing when the game does not
// run for a game group.
class PlayersOwnRights {
public:
    PlayersOwnRights();
    ~PlayersOwnRights();
    PlayersOwnRights(const PlayersOwnRights&) = delete;
    PlayersOwnRights& operator=(const PlayersOwnRights&) = delete;

private:
    bool dropped_ = false;
};
