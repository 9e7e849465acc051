#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/listing/collection_listing.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace nuvo {

class Session;

namespace report {

// "Listagem do Acervo:": the filters, the order and the two heading lines of the collection
// listing, which "Visualizar" lays out and opens in the preview. The pattern and the headings
// are remembered on this workstation when the window closes.
class CollectionListingWindow : public QDialog {
    Q_OBJECT
public:
    CollectionListingWindow(Session& session, QWidget* parent = nullptr);
    ~CollectionListingWindow() override;

    static void open(Session& session, QWidget* parent);

    ListingFilter filter() const;
    ListingHeadings headings() const;
    // The listing as the boxes ask for it; none when the location filter is ticked without a
    // location, no title matches ("Nenhum Título Encontrado!") or a statement failed (the
    // operator was told).
    std::optional<LaidOutReport> buildReport();
    // "Visualizar".
    void preview();

private:
    Session& m_session;
    QLineEdit* m_area;
    QLineEdit* m_heading1;
    QLineEdit* m_heading2;
    QRadioButton* m_byAuthor;
    QRadioButton* m_byTitle;
    QRadioButton* m_byCode;
    QRadioButton* m_byCodeDescending;
    QCheckBox* m_filterVolume;
    QLineEdit* m_volume;
    QCheckBox* m_filterLocation;
    QComboBox* m_location;
};

} // namespace report
} // namespace nuvo
