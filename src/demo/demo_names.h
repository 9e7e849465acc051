#pragma once

#include <QString>
#include <QStringList>

namespace nuvo::demo {

struct DemoContext;

// An invented Brazilian person: given names and surnames, in mixed case.
struct PersonName {
    QString given;
    QStringList surnames;

    // "Ana Júlia Souza Lima"
    QString natural() const;
    // Catalogue form, last surname first: "Lima, Ana Júlia Souza"
    QString inverted() const;
    // An e-mail address built from the name, at the reserved example domain.
    QString email(int number) const;
};

PersonName inventPerson(DemoContext& context);

// A mobile number of the school's area code: "(16) 99123-4567".
QString inventPhone(DemoContext& context);

// Street address, neighbourhood and postcode of the school's town.
struct PostalAddress {
    QString street;
    QString district;
    QString postcode;
};
PostalAddress inventAddress(DemoContext& context);

// Towns of the region, the school's own first.
const QStringList& regionTowns();

} // namespace nuvo::demo
