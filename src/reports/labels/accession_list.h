#pragma once

#include <QList>
#include <QString>

namespace nuvo {

// An unbroken run of accession numbers, both ends included.
struct AccessionInterval {
    int first = 0;
    int last = 0;
    bool operator==(const AccessionInterval&) const = default;
};

// The accession numbers the operator typed for labels, "1, 5, 9-12": numbers and runs separated
// by commas. The text is read here into numbers and never reaches a statement, so a typing
// mistake gets a message saying what is wrong instead of a database error.
class AccessionList {
public:
    // More items than this are refused: a sheet run is printed in parts.
    static constexpr int maxItems = 1000;

    static AccessionList parse(const QString& text);

    bool isValid() const { return m_error.isEmpty(); }
    // Why the text was refused, for the operator; empty when it was read.
    const QString& error() const { return m_error; }
    // The numbers as runs in ascending order, overlapping and touching runs joined: a number
    // listed twice prints once.
    const QList<AccessionInterval>& intervals() const { return m_intervals; }
    // How many numbers the runs cover.
    qint64 count() const;

private:
    QList<AccessionInterval> m_intervals;
    QString m_error;
};

} // namespace nuvo
