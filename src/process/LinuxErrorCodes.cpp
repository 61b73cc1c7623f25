#include "process/LinuxErrorCodes.h"

#include <cerrno>
#include <utility>

#include <fmt/format.h>

namespace LinuxErrorCodes {
namespace {

struct Entry {
    int number;
    const char* name;
};

// Every error number of Linux on x86-64 from 1 to 131 (41 and 58 are unused).
constexpr Entry kErrors[] = {
    {EPERM, "EPERM_Operation_not_permitted"},
    {ENOENT, "ENOENT_No_such_file_or_directory"},
    {ESRCH, "ESRCH_No_such_process"},
    {EINTR, "EINTR_Interrupted_system_call"},
    {EIO, "EIO_IO_error"},
    {ENXIO, "ENXIO_No_such_device_or_address"},
    {E2BIG, "E2BIG_Argument_list_too_long"},
    {ENOEXEC, "ENOEXEC_Exec_format_error"},
    {EBADF, "EBADF_Bad_file_number"},
    {ECHILD, "ECHILD_No_child_processes"},
    {EAGAIN, "EAGAIN_Try_again"},
    {ENOMEM, "ENOMEM_Out_of_memory"},
    {EACCES, "EACCES_Permission_denied"},
    {EFAULT, "EFAULT_Bad_address"},
    {ENOTBLK, "ENOTBLK_Block_device_required"},
    {EBUSY, "EBUSY_Device_or_resource_busy"},
    {EEXIST, "EEXIST_File_exists"},
    {EXDEV, "EXDEV_Crossdevice_link"},
    {ENODEV, "ENODEV_No_such_device"},
    {ENOTDIR, "ENOTDIR_Not_a_directory"},
    {EISDIR, "EISDIR_Is_a_directory"},
    {EINVAL, "EINVAL_Invalid_argument"},
    {ENFILE, "ENFILE_File_table_overflow"},
    {EMFILE, "EMFILE_Too_many_open_files"},
    {ENOTTY, "ENOTTY_Not_a_typewriter"},
    {ETXTBSY, "ETXTBSY_Text_file_busy"},
    {EFBIG, "EFBIG_File_too_large"},
    {ENOSPC, "ENOSPC_No_space_left_on_device"},
    {ESPIPE, "ESPIPE_Illegal_seek"},
    {EROFS, "EROFS_Readonly_file_system"},
    {EMLINK, "EMLINK_Too_many_links"},
    {EPIPE, "EPIPE_Broken_pipe"},
    {EDOM, "EDOM_Math_argument_out_of_domain_of_func"},
    {ERANGE, "ERANGE_Math_result_not_representable"},
    {EDEADLK, "EDEADLK_Resource_deadlock_would_occur"},
    {ENAMETOOLONG, "ENAMETOOLONG_File_name_too_long"},
    {ENOLCK, "ENOLCK_No_record_locks_available"},
    {ENOSYS, "ENOSYS_Function_not_implemented"},
    {ENOTEMPTY, "ENOTEMPTY_Directory_not_empty"},
    {ELOOP, "ELOOP_Too_many_symbolic_links_encountered"},
    {ENOMSG, "ENOMSG_No_message_of_desired_type"},
    {EIDRM, "EIDRM_Identifier_removed"},
    {ECHRNG, "ECHRNG_Channel_number_out_of_range"},
    {EL2NSYNC, "EL2NSYNC_Level_2_not_synchronized"},
    {EL3HLT, "EL3HLT_Level_3_halted"},
    {EL3RST, "EL3RST_Level_3_reset"},
    {ELNRNG, "ELNRNG_Link_number_out_of_range"},
    {EUNATCH, "EUNATCH_Protocol_driver_not_attached"},
    {ENOCSI, "ENOCSI_No_CSI_structure_available"},
    {EL2HLT, "EL2HLT_Level_2_halted"},
    {EBADE, "EBADE_Invalid_exchange"},
    {EBADR, "EBADR_Invalid_request_descriptor"},
    {EXFULL, "EXFULL_Exchange_full"},
    {ENOANO, "ENOANO_No_anode"},
    {EBADRQC, "EBADRQC_Invalid_request_code"},
    {EBADSLT, "EBADSLT_Invalid_slot"},
    {EBFONT, "EBFONT_Bad_font_file_format"},
    {ENOSTR, "ENOSTR_Device_not_a_stream"},
    {ENODATA, "ENODATA_No_data_available"},
    {ETIME, "ETIME_Timer_expired"},
    {ENOSR, "ENOSR_Out_of_streams_resources"},
    {ENONET, "ENONET_Machine_is_not_on_the_network"},
    {ENOPKG, "ENOPKG_Package_not_installed"},
    {EREMOTE, "EREMOTE_Object_is_remote"},
    {ENOLINK, "ENOLINK_Link_has_been_severed"},
    {EADV, "EADV_Advertise_error"},
    {ESRMNT, "ESRMNT_Srmount_error"},
    {ECOMM, "ECOMM_Communication_error_on_send"},
    {EPROTO, "EPROTO_Protocol_error"},
    {EMULTIHOP, "EMULTIHOP_Multihop_attempted"},
    {EDOTDOT, "EDOTDOT_RFS_specific_error"},
    {EBADMSG, "EBADMSG_Not_a_data_message"},
    {EOVERFLOW, "EOVERFLOW_Value_too_large_for_defined_data_type"},
    {ENOTUNIQ, "ENOTUNIQ_Name_not_unique_on_network"},
    {EBADFD, "EBADFD_File_descriptor_in_bad_state"},
    {EREMCHG, "EREMCHG_Remote_address_changed"},
    {ELIBACC, "ELIBACC_Can_not_access_a_needed_shared_library"},
    {ELIBBAD, "ELIBBAD_Accessing_a_corrupted_shared_library"},
    {ELIBSCN, "ELIBSCN_lib_section_in_aout_corrupted"},
    {ELIBMAX, "ELIBMAX_Attempting_to_link_in_too_many_shared_libraries"},
    {ELIBEXEC, "ELIBEXEC_Cannot_exec_a_shared_library_directly"},
    {EILSEQ, "EILSEQ_Illegal_byte_sequence"},
    {ERESTART, "ERESTART_Interrupted_system_call_should_be_restarted"},
    {ESTRPIPE, "ESTRPIPE_Streams_pipe_error"},
    {EUSERS, "EUSERS_Too_many_users"},
    {ENOTSOCK, "ENOTSOCK_Socket_operation_on_nonsocket"},
    {EDESTADDRREQ, "EDESTADDRREQ_Destination_address_required"},
    {EMSGSIZE, "EMSGSIZE_Message_too_long"},
    {EPROTOTYPE, "EPROTOTYPE_Protocol_wrong_type_for_socket"},
    {ENOPROTOOPT, "ENOPROTOOPT_Protocol_not_available"},
    {EPROTONOSUPPORT, "EPROTONOSUPPORT_Protocol_not_supported"},
    {ESOCKTNOSUPPORT, "ESOCKTNOSUPPORT_Socket_type_not_supported"},
    {EOPNOTSUPP, "EOPNOTSUPP_Operation_not_supported_on_transport_endpoint"},
    {EPFNOSUPPORT, "EPFNOSUPPORT_Protocol_family_not_supported"},
    {EAFNOSUPPORT, "EAFNOSUPPORT_Address_family_not_supported_by_protocol"},
    {EADDRINUSE, "EADDRINUSE_Address_already_in_use"},
    {EADDRNOTAVAIL, "EADDRNOTAVAIL_Cannot_assign_requested_address"},
    {ENETDOWN, "ENETDOWN_Network_is_down"},
    {ENETUNREACH, "ENETUNREACH_Network_is_unreachable"},
    {ENETRESET, "ENETRESET_Network_dropped_connection_because_of_reset"},
    {ECONNABORTED, "ECONNABORTED_Software_caused_connection_abort"},
    {ECONNRESET, "ECONNRESET_Connection_reset_by_peer"},
    {ENOBUFS, "ENOBUFS_No_buffer_space_available"},
    {EISCONN, "EISCONN_Transport_endpoint_is_already_connected"},
    {ENOTCONN, "ENOTCONN_Transport_endpoint_is_not_connected"},
    {ESHUTDOWN, "ESHUTDOWN_Cannot_send_after_transport_endpoint_shutdown"},
    {ETOOMANYREFS, "ETOOMANYREFS_Too_many_references_cannot_splice"},
    {ETIMEDOUT, "ETIMEDOUT_Connection_timed_out"},
    {ECONNREFUSED, "ECONNREFUSED_Connection_refused"},
    {EHOSTDOWN, "EHOSTDOWN_Host_is_down"},
    {EHOSTUNREACH, "EHOSTUNREACH_No_route_to_host"},
    {EALREADY, "EALREADY_Operation_already_in_progress"},
    {EINPROGRESS, "EINPROGRESS_Operation_now_in_progress"},
    {ESTALE, "ESTALE_Stale_NFS_file_handle"},
    {EUCLEAN, "EUCLEAN_Structure_needs_cleaning"},
    {ENOTNAM, "ENOTNAM_Not_a_XENIX_named_type_file"},
    {ENAVAIL, "ENAVAIL_No_XENIX_semaphores_available"},
    {EISNAM, "EISNAM_Is_a_named_type_file"},
    {EREMOTEIO, "EREMOTEIO_Remote_IO_error"},
    {EDQUOT, "EDQUOT_Quota_exceeded"},
    {ENOMEDIUM, "ENOMEDIUM_No_medium_found"},
    {EMEDIUMTYPE, "EMEDIUMTYPE_Wrong_medium_type"},
    {ECANCELED, "ECANCELED_Operation_Canceled"},
    {ENOKEY, "ENOKEY_Required_key_not_available"},
    {EKEYEXPIRED, "EKEYEXPIRED_Key_has_expired"},
    {EKEYREVOKED, "EKEYREVOKED_Key_has_been_revoked"},
    {EKEYREJECTED, "EKEYREJECTED_Key_was_rejected_by_service"},
    {EOWNERDEAD, "EOWNERDEAD_Owner_died"},
    {ENOTRECOVERABLE, "ENOTRECOVERABLE_State_not_recoverable"},
};

} // namespace

std::string GetErrorDescription(int error)
{
    for (const auto& e : kErrors)
        if (e.number == error)
            return e.name;
    return std::to_string(error);
}

std::string Describe(int error)
{
    return fmt::format("{} (0x{:X})", GetErrorDescription(error), static_cast<unsigned>(error));
}

std::string GetLastErrorDescription()
{
    return Describe(errno);
}

} // namespace LinuxErrorCodes
