#pragma once
// One fixed-width record of the PAF-ECF files, built field by field: a text
// field is cut or padded with blanks on the right; an amount is the value
// in cents (rounded half away from zero) zero-padded on the left, and a
// negative one keeps the field's width with its "-" in the first position;
// a count is a whole number zero-padded. A value that does not fit its
// field is never cut (a number) nor allowed to lengthen the record: the
// record fails with a message naming the document and the field, and the
// file that was being written is abandoned.
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

namespace Pdv {

// What stops a PAF file: the document and field that did not fit.
struct ErroRegistroPaf {
    QString mensagem;
};

class RegistroPaf {
public:
    // `documento` names the row in messages ("cupom COO 000123", "produto 789...").
    RegistroPaf(const QString &tipo, const QString &documento);

    RegistroPaf &fixo(const QString &t);
    RegistroPaf &texto(const QString &t, int largura);
    RegistroPaf &valor(double reais, int largura, const QString &campo);
    RegistroPaf &centavos(qint64 c, int largura, const QString &campo);
    RegistroPaf &contagem(qint64 n, int largura, const QString &campo);
    // A count held as text ("0012"): only digits, at least one.
    RegistroPaf &contagemTexto(const QString &t, int largura, const QString &campo);
    // The digits of a document number (CPF, CNPJ), zero-padded; empty
    // gives zeros.
    RegistroPaf &digitos(const QString &t, int largura, const QString &campo);
    RegistroPaf &data(const QDate &d, const QString &campo); // yyyymmdd

    // The record, checked against its layout's width.
    QString fecha(int largura) const;

    [[noreturn]] void falha(const QString &campo, const QString &motivo) const;

private:
    QString m_tipo, m_documento, m_linha;
};

// The text a field shows (the mirror comparisons compare these): empty for
// NULL, dates as dd/mm/yyyy, numbers in their shortest exact form.
QString textoExibido(const QVariant &v);

// One row read for a PAF file: its values by column name. The column names
// are read once per statement (a QSqlRecord per row would ask the database
// for the columns' descriptions on every row).
struct LinhaPaf {
    std::shared_ptr<const QHash<QString, int>> colunas;
    QVector<QVariant> valores;
    QVariant value(const QString &coluna) const
    {
        const auto it = colunas->constFind(coluna);
        return it == colunas->constEnd() ? QVariant() : valores.at(*it);
    }
};

// Every row of `sql`. Throws DbError.
QVector<LinhaPaf> linhasPaf(QSqlDatabase db, const QString &sql, const QVariantList &valores = {});

// `t` with letters and digits only (the typed parts of file names).
QString soLetrasEDigitos(const QString &t);

} // namespace Pdv
