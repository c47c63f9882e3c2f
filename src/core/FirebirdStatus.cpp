/*
 * Joins the messages of a status vector into one text, calling fb_interpret until it reports no
 * more.
 */
#include "core/FirebirdStatus.h"

QString FirebirdStatusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(buffer);
    }
    return text;
}
