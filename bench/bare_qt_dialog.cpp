// The yardstick for the calculator's start-up: a bare Qt dialog with two
// fields and a button, shown at once. bench/startup_vs_bare_qt.sh times both
// from launch to a visible window.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare Qt dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QPushButton(QStringLiteral("Calculate"), &dialog));
    dialog.show();
    return app.exec();
}
