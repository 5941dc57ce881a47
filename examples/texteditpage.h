#ifndef TEXTEDITPAGE_H
#define TEXTEDITPAGE_H

#include <QWidget>

class ZTextEdit;

// The library's text edit: its own find and replace keys (which win over
// the window's Edit menu while it has the focus), the editing keys, its
// context menu with spell checking and speech, and read-only mode.
class TextEditPage : public QWidget
{
    Q_OBJECT

public:
    explicit TextEditPage(QWidget *parent = nullptr);

    ZTextEdit *editor() const { return m_editor; }

private:
    ZTextEdit *m_editor = nullptr;
};

#endif
