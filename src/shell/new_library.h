#pragma once

#include <QString>
#include <optional>
#include <span>

namespace nuvo {

class Database;

// The classification a new library's tree starts from: the main classes of the Dewey Decimal
// Classification (CDD) or of the Universal Decimal Classification (CDU).
enum class Classification { CDD, CDU };

struct ClassificationChoice {
    Classification classification;
    const char* name;    // as the command line takes it: "cdd"
    const char* caption; // as the windows show it
};

// Both classifications, CDD first (the one most school libraries use).
std::span<const ClassificationChoice> classificationChoices();
// The classification of that name ("cdd", "CDU"...); none for any other text.
std::optional<Classification> classificationNamed(const QString& name);

// One top-level area of a starting classification tree.
struct StartingArea {
    const char* code;
    const char* description;
};
// The main classes of a classification, in code order.
std::span<const StartingArea> mainClasses(Classification classification);

// A holiday that falls on the same day every year.
struct FixedHoliday {
    int dia;
    int mes;
};
// Brazil's national holidays on fixed dates. Movable ones (Good Friday, Carnival, Corpus Christi)
// change from year to year, and the holiday list keeps no year: each school adds them itself.
std::span<const FixedHoliday> nationalHolidays();

// True while the library has no title and none of the lists furnishNewLibrary fills holds an
// entry: a library just made, which nobody has started yet.
bool isNewLibrary(Database& db);

// Gives a library just made what a school needs before its first title: the built-in label
// models, the material types, languages, copy origins and a location a school uses, the main
// classes of `classification` as its classification tree, and the national holidays (the patron
// kinds and a loan term for each come with the schema); its students and teachers are entered
// in this program. Everything is written in one
// transaction and stays editable in the usual windows. Only a library that is still new is
// furnished: false, with nothing written, when it is not (another workstation did it first, or
// the library has entries of its own).
bool furnishNewLibrary(Database& db, Classification classification);

} // namespace nuvo
