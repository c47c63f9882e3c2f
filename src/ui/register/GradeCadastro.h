#pragma once
// A register screen's grid: the columns it shows (titles, order, number
// cells, the name column taking the width left), the grid following the
// current row of the table or of the search list and back, the rows above
// read as the grid scrolls up; and the printed register listing of the same
// columns.
#include "ui/register/CampoCadastro.h"

#include <QObject>

class ListaPesquisa;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TabelaDados;
namespace Relatorio {
struct Definicao;
}

class GradeCadastro : public QObject {
public:
    GradeCadastro(QTableView *grade, TabelaDados *tabela, QObject *parent);

    // Lays `pagina` out for a register whose grid stands on a page of its
    // own: `rotulo` and the search box "Edit1" (upper case, at most `tamanho`
    // characters, never locked as a field) with the button "Voltar" named
    // `nomeVoltar` on top, `grade` below. Returns the box.
    static QLineEdit *paginaConsulta(QTableView *grade, QWidget *pagina, const QString &rotulo, int tamanho,
                                     const QString &nomeVoltar, QPushButton *&voltar);

    // Shows the rows of `lista` (null: the table's) in `colunas`.
    void configura(ListaPesquisa *lista, const QList<CamposCadastro::Coluna> &colunas, const CamposCadastro &campos);
    bool pronta() const { return m_pronta; }
    // Selects the row in the grid (none for -1) and scrolls to it.
    void mostra(int linha);

private:
    QTableView *m_grade;
    TabelaDados *m_tabela;
    ListaPesquisa *m_lista = nullptr;
    bool m_pronta = false;
    bool m_sincronizando = false;
};

namespace ListagemCadastro {
// The register listing of the table's rows (`titulo`, `colunas`, in the
// table's order): codes and numbers narrow, the texts sharing the rest.
Relatorio::Definicao definicao(const QString &titulo, const QList<CamposCadastro::Coluna> &colunas,
                               const CamposCadastro &campos, const TabelaDados &tabela);
} // namespace ListagemCadastro
