#pragma once
#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes employees and the login users made for them.
namespace embedded {

// Employee: a tree by code whose parent (大类) is another employee record found by its code;
// @Dept_ID@ is the department of the given name (none for an empty name, the id 0).
TableRules employeeRules();

// Users: @Emp_ID@ is the employee of the given code; a user code already taken is refused.
TableRules usersRules();

} // namespace embedded
