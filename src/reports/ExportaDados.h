#pragma once
// The values of a laid-out report as the spreadsheet, rich-text and XML
// exports write them: typed cells under the report's columns, group and
// total rows in the report's order, and lines of label/value pairs for the
// bands whose texts do not stand under the columns (a client's heading, a
// block of totals) and for reports of free bands (the client card,
// receipts, bank slips).
#include "reports/RelatorioPagina.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace Relatorio {

struct CelulaDado {
    enum class Tipo { Vazia, Texto, Numero, Data, DataHora };
    Tipo tipo = Tipo::Vazia;
    QVariant valor;      // double for numbers, QDate, QDateTime, QString for texts
    QString texto;       // as the report printed it
    QString prefixo;     // the element's fixed text before a typed value ("Total: ")
    int casas = 0;       // numbers: decimals of the mask
    bool casasFixas = true;
    bool milhares = false;
    QString antes, depois; // numbers: the mask's own fixed texts ("R$ ")
    bool comMascara = false; // numbers: printed through a mask (else as they are)
    bool direita = false;
    bool negrito = false;
    bool rotulo = false; // a fixed text of the band, or the label split from a value
    bool vazia() const { return tipo == Tipo::Vazia; }
};

struct LinhaSaida {
    LinhaDado::Tipo tipo = LinhaDado::Tipo::Detalhe;
    int nivel = 0;
    // A line of label/value pairs in the page's order, not under the
    // report's columns: each label cell (rotulo) followed by its value cell
    // when it has one; a value without a label stands alone.
    bool pares = false;
    std::vector<CelulaDado> celulas; // by column; empty cells where nothing stands
};

class GradeDados {
public:
    explicit GradeDados(const DadosRelatorio &dados);

    // The report's own columns (none for reports of free bands).
    int colunasDoRelatorio() const { return int(m_dados.colunas.size()); }
    // The rows one captured row gives (none for the closing band and the
    // empty group marks the caller does not ask for).
    void converte(const LinhaDado &linha, std::vector<LinhaSaida> &saida) const;
    // A captured value as a typed cell.
    CelulaDado celula(const CampoDado &campo) const;

private:
    // A text of the band with its element.
    struct Posto {
        const ModeloCampo *m;
        CelulaDado c;
    };

    int colunaPorPosicao(const ModeloCampo &m) const;
    int colunaAlinhada(const ModeloCampo &m) const;
    bool porColunas(std::vector<std::vector<Posto>> &linhas, const LinhaDado &linha,
                    std::vector<LinhaSaida> &saida) const;
    void emPares(std::vector<std::vector<Posto>> &linhas, const LinhaDado &linha, int porLinha,
                 std::vector<LinhaSaida> &saida) const;
    std::vector<std::vector<Posto>> linhasVisuais(const LinhaDado &linha) const;
    void bandaLivre(const LinhaDado &linha, std::vector<LinhaSaida> &saida) const;

    const DadosRelatorio &m_dados;
};

// The value in the canonical form of XML Schema (xs:decimal, xs:date,
// xs:dateTime) for typed cells, the printed text otherwise.
QString valorCanonico(const CelulaDado &c);

} // namespace Relatorio
