// The application object and the program's resources for the calculator's
// window tests, set up once the Qt application exists.
#include <gtest/gtest.h>

#include "res/register_resources.h"
#include "tests/ui/calculator_fixture.h"
#include "ui/calculator_app.h"

namespace {

CCalculatorApp theApp;

class CalculatorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        quenwell::res::RegisterResources();
        theApp.SetModulePath(wintest::kModulePath);
    }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new CalculatorEnvironment);

}  // namespace
