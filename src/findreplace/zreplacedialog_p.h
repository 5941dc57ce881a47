//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the replace dialog. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZREPLACEDIALOG_P_H
#define ZREPLACEDIALOG_P_H

#include "zfinddialog_p.h"
#include "zreplacedialog.h"

class ZReplaceDialogPrivate : public ZFindDialogPrivate
{
    Q_DECLARE_PUBLIC(ZReplaceDialog)

public:
    ~ZReplaceDialogPrivate() override;

    bool slotOk() override;

    QStringList replaceStrings;
    QWidget *replaceExtension = nullptr;
    // The replacement history is installed at the first show; the base class
    // tracks its own first show separately.
    bool initialShowDone = false;

private:
    bool placeholdersExistInPattern();
};

#endif
