#pragma once
// The invoice on the shop's pre-printed continuous form: every text at a
// fixed character position (12 characters to the inch, 6 lines to the inch,
// Letter paper), the exit or entry "X" by the transaction's stock effect,
// the amount in words filled to the end of its box, up to ItensPorPagina
// items a page, and the footer's totals masked "*******" on every page but
// the last.
#include "sales/document/logic/ImpressosVenda.h"

#include <QSqlDatabase>
#include <QStringList>
#include <memory>
#include <vector>

namespace Relatorio {
class Documento;
}

class TFrmRelNotaFiscal {
public:
    static constexpr int Colunas = 98;
    static constexpr int LinhasPagina = 65;
    static constexpr int ItensPorPagina = 20;
    static constexpr int PrimeiraLinhaItens = 21;
    static constexpr double LarguraCaractere = 25.4 / 12; // mm
    static constexpr double AlturaLinha = 25.4 / 6;       // mm

    // A text at a character position of the form.
    struct Campo {
        int linha = 0;
        int coluna = 0;
        QString texto;
    };

    // Reads document `codigo` and works out its values. Throws DbError.
    void prepara(QSqlDatabase db, int codigo);
    void prepara(ImpressosVenda::Documento documento);

    const ImpressosVenda::Documento &documento() const { return m_doc; }
    const ImpressosVenda::Nota &nota() const { return m_nota; }
    int paginas() const;
    // The texts of each page at their positions.
    std::vector<std::vector<Campo>> campos() const;
    // Each page as the lines of characters the form receives.
    std::vector<QStringList> grade() const;
    // The pages drawn in a fixed-width font at the form's positions.
    std::shared_ptr<Relatorio::Documento> relatorio() const;

private:
    ImpressosVenda::Documento m_doc;
    ImpressosVenda::Nota m_nota;
};
