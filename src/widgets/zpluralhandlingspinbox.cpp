#include "zpluralhandlingspinbox.h"
#include "zpluralhandlingspinbox_p.h"

ZPluralHandlingSpinBoxPrivate::ZPluralHandlingSpinBoxPrivate(ZPluralHandlingSpinBox *qq)
    : q_ptr(qq)
{
}

ZPluralHandlingSpinBoxPrivate::~ZPluralHandlingSpinBoxPrivate() = default;

// The base's setter by name: our own overloads hide it, and an implicit
// conversion must never lead back into them.
void ZPluralHandlingSpinBoxPrivate::showSuffix(const QString &text)
{
    Q_Q(ZPluralHandlingSpinBox);
    q->QSpinBox::setSuffix(text);
}

void ZPluralHandlingSpinBoxPrivate::updateSuffix(int value)
{
    Q_Q(ZPluralHandlingSpinBox);
    if (pluralSuffix.isEmpty())
        return;
    if (q->suffix() != shownSuffix) {
        pluralSuffix = ZLocalizedString();
        shownSuffix.clear();
        return;
    }
    shownSuffix = pluralSuffix.subs(value).toString();
    showSuffix(shownSuffix);
}

/*!
    \class ZPluralHandlingSpinBox
    \brief A QSpinBox whose suffix follows the plural rules of the user's
    language, such as "1 minute" and "5 minutes".

    Give it a translatable text with singular and plural forms, for example
    <tt>setSuffix(zi18np(" minute", " minutes"))</tt>; the suffix is translated
    again for every value.
*/

/*!
    Creates a spin box without a suffix.
*/
ZPluralHandlingSpinBox::ZPluralHandlingSpinBox(QWidget *parent)
    : ZPluralHandlingSpinBox(*new ZPluralHandlingSpinBoxPrivate(this), parent)
{
}

/*!
    For derived spin boxes: creates the spin box with \a dd, the private data
    of the derived class, which it takes ownership of.
*/
ZPluralHandlingSpinBox::ZPluralHandlingSpinBox(ZPluralHandlingSpinBoxPrivate &dd, QWidget *parent)
    : QSpinBox(parent)
    , d(&dd)
{
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { d->updateSuffix(value); });
}

/*!
    Destroys the spin box.
*/
ZPluralHandlingSpinBox::~ZPluralHandlingSpinBox() = default;

/*!
    Makes the suffix follow the value: \a suffix is a translatable text with
    singular and plural forms, which receives the value as its argument each
    time the value changes. An empty \a suffix clears the suffix.
*/
void ZPluralHandlingSpinBox::setSuffix(const ZLocalizedString &suffix)
{
    Q_D(ZPluralHandlingSpinBox);
    d->pluralSuffix = suffix;
    if (suffix.isEmpty()) {
        d->shownSuffix.clear();
        d->showSuffix(QString());
        return;
    }
    // Whatever shows now is replaced, not taken for a caller's plain suffix.
    d->shownSuffix = QSpinBox::suffix();
    d->updateSuffix(value());
}

/*!
    Sets a plain \a suffix, the same for every value, as QSpinBox does; it
    replaces a translatable suffix.
*/
void ZPluralHandlingSpinBox::setSuffix(const QString &suffix)
{
    Q_D(ZPluralHandlingSpinBox);
    d->pluralSuffix = ZLocalizedString();
    d->shownSuffix.clear();
    d->showSuffix(suffix);
}
