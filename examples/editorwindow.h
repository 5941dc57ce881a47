#ifndef EDITORWINDOW_H
#define EDITORWINDOW_H

#include <QMainWindow>

#include <memory>

class EditorWindowPrivate;
class ZRichTextWidget;

// The demo's main window: a text editor built on ZRichTextWidget, with
// files, the widget's formatting actions, find and replace, spell checking,
// speech and settings. The other demo pages open from its "Demo pages" menu.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    // Reads a file into the editor (Markdown for .md, HTML for .html and
    // .htm, plain text otherwise) in its encoding; reports a failure in a
    // message box, and says so when the file cannot be shown as it is.
    bool openFile(const QString &fileName);
    // Writes the document in the format the file name's suffix asks for.
    bool saveFile(const QString &fileName);
    QString fileName() const;

    ZRichTextWidget *editor() const;

    // The window that shows the page whose title starts with titleStart
    // ("Editor" is this window), with that page selected; nullptr if none.
    QMainWindow *pageWindow(const QString &titleStart);
    QStringList pageTitles() const;
    static QString editorPageTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    const std::unique_ptr<EditorWindowPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, EditorWindow)
};

#endif
