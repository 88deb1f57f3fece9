// Stands in until the user records arrive; remove it from users.cmake then.
