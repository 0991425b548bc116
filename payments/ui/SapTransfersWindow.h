// SALF900 "Transferências bancárias - Segurança -Verificação de Hash": the SEPA digests' check.
#pragma once

// The stored digests of the
// SEPA messages of a date range; a security clerk types the digest he obtained for one and
// an exact match marks it seen, by whom and when.

#include "shell/ui/SystemForm.h"

#include <QDate>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace zz {
class Database;
class Dataset;
class DatasetModel;
} // namespace zz

namespace zz::payments {

class SapTransfersWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SapTransfersWindow(Database &company, QWidget *owner = nullptr);
    ~SapTransfersWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *firstDate = nullptr;
        QLineEdit *lastDate = nullptr;
        QCheckBox *history = nullptr;
        QTableView *grid = nullptr;
        QPlainTextEdit *digest = nullptr;
        QLineEdit *typedDigest = nullptr;
        QPushButton *compare = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    Dataset &list() { return *m_hash; }

    void openDigests();
    bool checkFirstDate();
    bool checkLastDate();
    void focusTypedDigest();
    void compareDigest();
    void leave();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    // Reads a date field: false when its text is not a date (the field is then blanked).
    bool readDate(QLineEdit *field, QDate *date);
    void showCurrentDigest();

    Database &m_company;
    std::unique_ptr<Dataset> m_hash;
    std::unique_ptr<DatasetModel> m_model;
    QDate m_first, m_last;
    bool m_handlers = false;
    int m_activations = 0;
};

} // namespace zz::payments
