/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_SPELLER_P_H
#define ORTHON_SPELLER_P_H

#include "spellengine_p.h"

namespace Orthon
{

class SpellerPrivate
{
public:
    virtual ~SpellerPrivate();
    void load(const QString &language);

    QSharedPointer<SpellEngine> engine = SpellEngine::instance();
    LoadedDictionary *dictionary = nullptr;
    QString saveError; // why the last addToPersonal() failed
};

} // namespace Orthon

#endif
