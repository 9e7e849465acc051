#pragma once

class QLineEdit;

namespace nuvo {

// Boxes that force upper case as the operator types (names, logins, passwords, searches).
void forceUpperCase(QLineEdit* box);
// A password box whose characters show as "#".
void showAsHashes(QLineEdit* box);
// A box that accepts digits only (codes, accession numbers, scanned cards).
void acceptDigitsOnly(QLineEdit* box);

} // namespace nuvo
