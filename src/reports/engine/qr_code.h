#pragma once

#include <QByteArray>
#include <QList>

namespace nuvo::report {

// The modules of a QR code: the payload in byte mode, error correction level L, the smallest
// version that holds it; no quiet zone.
class QrMatrix {
public:
    // Throws ReportError when the payload cannot be encoded (too long).
    static QrMatrix encode(const QByteArray& payload);

    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_modules[y * m_size + x]; }

private:
    int m_size = 0;
    QList<bool> m_modules;
};

} // namespace nuvo::report
