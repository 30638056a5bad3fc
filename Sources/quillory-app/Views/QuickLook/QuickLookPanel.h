#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QFile;
class QLabel;
class PdfPages;
class QPlainTextEdit;
class QStackedWidget;

// The preview of files: one shared tool window, titled with the file's name, showing one file
// of a set at a time. Pictures, PDFs and text up to 1 MiB are shown as they are; anything else
// by its type's icon, name, size and kind. It only reads: files come through the checked open,
// so a pipe or a device in a file's place shows the plain face without a wait, and nothing is
// ever opened in an app or run. ← and → step through the set; Space and Escape close it.
class QuickLookPanel final : public QWidget {
    Q_OBJECT

public:
    // How the current file is shown.
    enum class Face : quint8 { none, picture, pdf, text, plain };

    // The largest text shown as text.
    static constexpr qint64 textLimit = 1024 * 1024;

    // The one panel, made on first use.
    static QuickLookPanel &shared();
    // Whether the shared panel has been made.
    static bool exists();

    // Shows the panel on `current` among `set` (the set alone is stepped through; a current file
    // outside it is shown alone) for `owner`, which the panel tells when it lets it go.
    void preview(const QList<QUrl> &set, const QUrl &current, QObject *owner);
    // Closes the panel when it shows `owner`'s files.
    void closeFor(QObject *owner);
    // The file shown; empty while nothing is.
    QUrl currentUrl() const { return current; }
    const QList<QUrl> &set() const { return urls; }
    QObject *owner() const { return holder; }
    Face face() const { return shownFace; }
    // The text of the plain face: name, size and kind, one a line.
    QString plainText() const;
    // Moves by that many files through the set, stopping at its ends.
    void step(int by);

signals:
    // The owner's preview ended: the panel closed or showed another owner's files.
    void released(QObject *owner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit QuickLookPanel(QWidget *parent = nullptr);
    void load();
    void showPlain(const QString &path, std::optional<qint64> size);
    // The PDF face, made with the first PDF shown; null where the PDF engine cannot be loaded.
    PdfPages *pdfPages();
    void closePdf();
    void release();

    QList<QUrl> urls;
    QUrl current;
    QPointer<QObject> holder;
    Face shownFace = Face::none;
    // The file the PDF view reads from while it is shown.
    std::unique_ptr<QFile> pdfFile;
    QStackedWidget *faces;
    QLabel *picture;
    PdfPages *pdf = nullptr;
    QPlainTextEdit *text;
    QLabel *plainIcon;
    QLabel *plain;
};
