#include "lifecycle/game_folder.h"

std::string settleGameFolder() { return {}; }

bool runsForGameGroup() { return false; }

std::string gameFolderPath(const std::string& name) { return name; }

PlayersOwnRights::PlayersOwnRights() {}

PlayersOwnRights::~PlayersOwnRights() {}
