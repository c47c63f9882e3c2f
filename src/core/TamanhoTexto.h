#pragma once
// How many characters a text column holds, read from the database's own
// declaration (CHAR / VARCHAR sizes, in characters), and the one check that
// refuses a longer text with a message naming the field. Screens limit their
// text fields with it (ui/FormHelpers.h: Form::limitaPelaColuna), and the
// writes of a row (ModeloTabela, GravaDocumento) and the business operations
// that store typed text refuse what does not fit before the database would
// answer with its own English error.
#include "core/Transaction.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace TamanhoTexto {

// The text columns of `tabela` (upper-case names as declared) and their
// sizes in characters; empty when the table does not exist. Read once per
// database and table (esquece() forgets what was read).
QHash<QString, int> colunas(QSqlDatabase db, const QString &tabela);
// The size of one column; 0 when it is not a CHAR/VARCHAR column of the table
// (numbers, dates, text blobs, a name the table lacks).
int caracteres(QSqlDatabase db, const QString &tabela, const QString &coluna);
// Forgets the sizes read (a database connected again, its schema updated).
void esquece();

// "O campo Motivo aceita no máximo 400 caracteres (o texto tem 450)."
QString mensagem(const QString &rotulo, int maximo, int tamanho);

// Refused with mensagem() when `texto` is longer than the column.
Resultado<> cabe(QSqlDatabase db, const QString &tabela, const QString &coluna, const QString &texto,
                 const QString &rotulo);
// The same for every text value of `valores` (column -> value) that names a
// text column of `tabela`; `rotulos` names the fields (the column's own name
// when absent); `item` > 0 puts "Item n: " before the message.
Resultado<> cabe(QSqlDatabase db, const QString &tabela, const QVariantMap &valores,
                 const QHash<QString, QString> &rotulos = {}, int item = 0);

} // namespace TamanhoTexto
