//
//  W A R N I N G
//  -------------
//
// This file is not part of the Vantro widget add-ons API. It exists for the
// convenience of the toggle action. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZTOGGLEACTION_P_H
#define ZTOGGLEACTION_P_H

class ZToggleAction;

class ZToggleActionPrivate
{
public:
    explicit ZToggleActionPrivate(ZToggleAction *qq);
    virtual ~ZToggleActionPrivate();

    void init();

    ZToggleAction *const q_ptr;

private:
    Q_DECLARE_PUBLIC(ZToggleAction)
};

#endif
