#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace nuvo::demo {

struct DemoContext;

// A title of the demo catalogue as planned in memory, before its rows are written: the copies
// get their accession numbers only once every title is known, since the numbers follow the
// registration dates across the whole collection.

// One copy; keys refer to the authority rows already written.
struct PlannedCopy {
    QDate registered;
    int location = 0;
    int origin = 0;
    int loanType = 1;
    QString volume;
    QString description;
    QString pages;
    double price = 0;
    QString supplier;
    int mainCopy = -1; // accompanying material: index of the main copy within the title
    int madicKind = 0;
    QString madicNote;
    int status = 1;
    QString statusNote;
    QDate statusDate;
    std::vector<int> subjects; // subjects of a periodical issue
    int tombo = 0;
    int copyNumber = 0;
};

struct AuthorLink {
    int author;
    int kind;
    bool etal;
};

struct ResponsibilityLink {
    int person;
    int kind;
};

struct PlannedTitle {
    int kind = 0;
    bool periodical = false;
    QString title;
    QString original;
    int area = 0;
    QString cutter;
    int language = 0;
    int originLanguage = 0;
    int collection = 0;
    QString edition;
    QString year;
    QString physical;
    QString notes;
    QString isbn;
    std::vector<AuthorLink> authors;
    std::vector<ResponsibilityLink> responsibilities;
    int publisher = 0; // CodigoEditora
    bool publishedInPortugal = false;
    int place = 0;
    std::vector<int> subjects;
    std::vector<PlannedCopy> copies;
};

// Writes the titles with their links, copies, copy subjects and status history, keyed from the
// next free title number, and leaves the copies in context.copies for the loan history.
void writeTitles(DemoContext& context, const std::vector<PlannedTitle>& titles);

} // namespace nuvo::demo
