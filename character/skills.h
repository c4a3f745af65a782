#pragma once
// Learning and using skills, fighting styles and the character pages.
