#include "locale_choice.h"

#include <QByteArray>
#include <QtGlobal>

#include <clocale>

#include <langinfo.h>

namespace {

// What LC_ALL sets besides LC_CTYPE, as glibc names the categories.
constexpr const char *other_categories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_ADDRESS",
    "LC_IDENTIFICATION", "LC_MEASUREMENT", "LC_NAME", "LC_PAPER", "LC_TELEPHONE",
};

} // namespace

void choose_utf8_locale()
{
    std::setlocale(LC_ALL, "");
    if (qstricmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    // Without its character set and its variant: "it_IT.ISO-8859-15@euro" is "it_IT".
    QByteArray name = std::setlocale(LC_CTYPE, nullptr);
    name = name.left(name.indexOf('.')).left(name.indexOf('@')) + ".UTF-8";
    if (!std::setlocale(LC_CTYPE, name.constData())) {
        name = QByteArrayLiteral("C.UTF-8");
        // Where not even that is installed, Qt says what it can do.
        if (!std::setlocale(LC_CTYPE, name.constData()))
            return;
    }
    // LC_ALL outranks LC_CTYPE: its locale goes to each other category instead.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char *category : other_categories)
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_CTYPE", name);
}
