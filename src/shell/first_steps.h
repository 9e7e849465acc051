#pragma once

namespace nuvo {

class Database;

// A library without titles or without patrons yet: the main window shows it what to do first.
bool needsFirstSteps(Database& db);

} // namespace nuvo
