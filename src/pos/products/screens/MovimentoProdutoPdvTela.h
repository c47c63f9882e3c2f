#pragma once
// The movement summary as the till has it: the back office's screen whose
// exits count only the lines that take stock out of sales not cancelled
// (the grid still lists every line), whose one-product lines go through
// their transaction, whose most-sold report ranks every company's sales
// and carries no cost, and whose product search has five keys.
#include "registers/stock/screens/TFrmResumoProduto.h"

class TFrmResumoProdutoPdv : public TFrmResumoProduto {
    Q_OBJECT
public:
    explicit TFrmResumoProdutoPdv(QWidget *parent = nullptr);

protected:
    ResumoProduto::Movimento calculaMovimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio,
                                              const QDate &fim) override;
    ResumoProduto::Consulta consultaSaidas(int produto, int empresa, const QDate &inicio, const QDate &fim) override;
    ResumoProduto::Consulta consultaEntradas(int produto, int empresa, const QDate &inicio, const QDate &fim) override;
    bool abcComCusto() const override { return false; }
    // The till ranks the sales of every company.
    int empresaAbc(int) const override { return ResumoProduto::TodasEmpresas; }
    QStringList chavesPesquisa() const override;
};
