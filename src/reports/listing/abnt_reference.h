#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nuvo::report {

// A secondary responsibility of a title: the short description of its kind ("trad.", "il.", ...)
// and the person's name as stored, surname first.
struct ResponsibilityEntry {
    QString kind;
    QString name;
};

// What a title's reference is made of, every list in its stored order (`Contador`).
struct TitleReferenceData {
    QStringList authors; // "Silva, João"
    QString title;       // right-trimmed
    QList<ResponsibilityEntry> responsibilities;
    QVariant edition; // `NumeroEdicao`; null when not recorded
    QStringList places;
    QStringList publishers;
    QVariant year; // `AnoEdicao`; null or empty when not recorded
};

// A bibliographic reference in the Brazilian style, in its four parts as they print: authors,
// title (in bold), secondary responsibilities, then edition, places, publishers and year.
struct AbntReference {
    QString authors;
    QString title;
    QString responsibilities;
    QString imprint;

    QString plainText() const { return authors + title + responsibilities + imprint; }
    // One paragraph of rich text with a hanging indent; every text inserted is escaped, so a
    // title holding "<", "&", braces or a backslash prints exactly as typed.
    QString richText() const;
};

AbntReference abntReference(const TitleReferenceData& data,
                            const QLocale& locale = QLocale(QLocale::Portuguese, QLocale::Brazil));

// "Silva, João" -> "SILVA, João": the surname, before the first comma, in capitals.
QString authorHeading(const QString& name, const QLocale& locale);
// "Lima, Pedro" -> "Pedro Lima"; a name without a comma is used as it is.
QString readingOrderName(const QString& name);

} // namespace nuvo::report
