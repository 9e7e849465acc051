#pragma once

#include <QDate>

namespace nuvo {

class Database;

// The two operator accounts of the demo library. They exist only in a database filled by
// fillDemoLibrary; the README states them so a newcomer can sign in.
extern const char* const demoSupervisorLogin;
extern const char* const demoSupervisorPassword;
extern const char* const demoOperatorLogin;
extern const char* const demoOperatorPassword;

// Fills a database that updateSchema has just created with a small school library: profile,
// classes and patrons, authority lists and classification tree, about three hundred titles with
// their copies, and a year and a half of loans, returns, renewals, fines and reservations that
// lead up to `today`. Everything is written in one transaction, and the same `today` always gives
// the same data.
void fillDemoLibrary(Database& db, const QDate& today);

} // namespace nuvo
