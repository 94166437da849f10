#include "app/services.h"

#include "ui/tform1.h"
#include "ui/tform9.h"
#include "ui/tform3.h"
#include "ui/tform8.h"
#include "ui/tform7.h"
#include "ui/tform5.h"
#include "ui/tform10.h"
#include "ui/tform2.h"
#include "ui/tform6.h"
#include "ui/tform4.h"

Forms::Forms() = default;

Forms::~Forms()
{
    // Destroy in the reverse order of creation.
    form10.reset();
    form9.reset();
    form8.reset();
    form7.reset();
    form6.reset();
    form5.reset();
    form4.reset();
    form3.reset();
    form2.reset();
    form1.reset();
}

std::unique_ptr<Forms> createForms(Services &services)
{
    auto forms = std::make_unique<Forms>();
    forms->form1 = std::make_unique<TForm1>(services, *forms);
    forms->form2 = std::make_unique<TForm2>(services, *forms);
    forms->form3 = std::make_unique<TForm3>(services, *forms);
    forms->form4 = std::make_unique<TForm4>(services, *forms);
    forms->form5 = std::make_unique<TForm5>(services, *forms);
    forms->form6 = std::make_unique<TForm6>(services, *forms);
    forms->form7 = std::make_unique<TForm7>(services, *forms);
    forms->form8 = std::make_unique<TForm8>(services, *forms);
    forms->form9 = std::make_unique<TForm9>(services, *forms);
    forms->form10 = std::make_unique<TForm10>(services, *forms);
    return forms;
}
