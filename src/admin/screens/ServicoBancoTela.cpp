#include "admin/screens/ServicoBancoTela.h"

#include "core/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <memory>

ServicoFirebird::Progresso progressoNoMemo(QPlainTextEdit *memo)
{
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    return [memo, relogio](const QString &linha) {
        if (!linha.isEmpty())
            memo->appendPlainText(linha);
        if (relogio->elapsed() >= 50) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            relogio->restart();
        }
    };
}

// An existing backup file is replaced only when the user says so.
bool perguntaSubstituirBackup(const QString &arquivo, QWidget *parent, bool *substitui)
{
    const QString caminho = ServicoFirebird::caminhoArquivo(arquivo);
    *substitui = false;
    if (!QFileInfo::exists(caminho))
        return true;
    if (!Dialogs::ask(QStringLiteral("O arquivo de backup %1 já existe.\nDeseja substituí-lo pelo novo backup?")
                          .arg(caminho),
                      QString(), false, parent))
        return false;
    *substitui = true;
    return true;
}
