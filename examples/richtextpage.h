#ifndef RICHTEXTPAGE_H
#define RICHTEXTPAGE_H

#include <QMainWindow>

class QLabel;
class ZRichTextWidget;

// The rich text widget with all its formatting actions in a menu bar and a
// tool bar: check marks follow the cursor, the format painter copies a
// format, the link action opens the link dialog.
class RichTextPage : public QMainWindow
{
    Q_OBJECT

public:
    explicit RichTextPage(QWidget *parent = nullptr);

private:
    void showMode();

    ZRichTextWidget *m_editor = nullptr;
    QLabel *m_mode = nullptr;
};

#endif
